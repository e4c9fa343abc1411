// The line's settings as the program sets them: the rate and the modem lines. The format is
// always 8 data bits, no parity, 1 stop bit, no flow control: the one the receiver speaks.
#pragma once

namespace telvyra {

struct LineSettings {
    long baud = 0; // 0: keep the line's rate
    bool dtr = false, rts = false;
};

} // namespace telvyra
