// The COM port the program talks through: its choice among the four, the line behind it and
// the line's settings.
#pragma once
#include <cstdint>

#include "line/com_ports.h"
#include "line/line.h"

namespace telvyra {

// The rates the line can be set to, by rate index; index 0, 9600 baud, is the one used.
constexpr long LINE_RATES[] = {9600, 4800, 2400, 1200, 300};
constexpr int LINE_RATE_COUNT = sizeof LINE_RATES / sizeof LINE_RATES[0];

class SerialPort {
  public:
    explicit SerialPort(PortLines& lines) : lines_(lines), line_(&lines.line(0)) {}

    // com is 0 to 3 for COM1 to COM4; another value leaves the choice as it is.
    void choose(int com);
    int com() const { return com_; }
    // A rate index outside the table leaves the rate the line was last set to.
    void set_rate(int index) { rate_ = index; }

    // The chosen rate, modem lines (DTR, RTS) off; a byte left waiting is dropped.
    void initialize();

    // The chosen port's line: what the link sends and takes, byte by byte.
    Line& line() const { return *line_; }
    // "COM1" to "COM4".
    const char* name() const { return COM_PORT_NAMES[com_]; }
    // The names of the devices behind the four ports.
    PortDeviceNames& device_names() const { return lines_.device_names(); }

  private:
    PortLines& lines_;
    Line* line_;
    int com_ = 0;
    int rate_ = 0;
    long baud_ = 0; // the rate last set; 0: the line's own
};

} // namespace telvyra
