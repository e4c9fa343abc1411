// What one poll cycle read of the receiver, as plain values: the app fills it from the receiver's
// picture after each whole cycle, and the event source compares it with the cycle before.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "receiver/receiver_picture.h"

namespace telvyra {

// The LTR trunking data as the screen shows them; all empty while none is decoded.
struct LtrData {
    std::string area, go_to, home, id, free;
    bool empty() const { return area.empty(); }
};

struct ReceiverSnapshot {
    uint32_t frequency_hz = 0;
    // A frequency the program wrote to the receiver since the cycle before: it counts as a read.
    std::optional<uint32_t> frequency_written_hz;
    Modulation modulation = Modulation::narrow_fm;
    bool squelch_open = false;
    bool scanning = false;
    bool emulation = false;        // the receiver runs as a ZR418
    std::optional<int> signal_dbm; // read only while the squelch is open, as -55
    std::string ctcss;             // the tone as shown ("71.9"), empty while none is decoded
    std::string dcs;               // the code as shown ("023"), empty while none is decoded
    LtrData ltr;
    std::string dtmf; // the digits read in this cycle, oldest first
    bool dtmf_lost = false; // the receiver's digit buffer overran since the status before
};

} // namespace telvyra
