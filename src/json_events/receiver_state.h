// The receiver's whole picture as typed values, the one form the event stream, the control
// socket's "get" and any other front end (the MQTT client) publish: filled by the app after each
// poll cycle from what that cycle read.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "receiver/receiver_picture.h"

namespace telvyra {

// The LTR trunking data as numbers.
struct LtrNumbers {
    int area = 0, go_to = 0, home = 0, id = 0, free = 0;
    bool operator==(const LtrNumbers&) const = default;
};

struct ReceiverState {
    uint32_t frequency_hz = 0;
    Modulation modulation = Modulation::narrow_fm;
    bool squelch_open = false;
    std::optional<int> signal_dbm; // read only while the squelch is open, as -55
    std::optional<int> volume;     // 0 to 99, once read
    std::optional<int> squelch;
    bool remote = false; // volume and squelch are set by the program, not the knobs
    bool speaker = false;
    bool tape = false;
    DataDecoder decoder = DataDecoder::dcs;
    std::optional<double> ctcss_hz; // while a tone is decoded
    std::optional<std::string> dcs; // the code as written, "023", while one is decoded
    std::optional<LtrNumbers> ltr;  // while LTR data are decoded
    bool scanning = false;
    bool emulation = false;           // the receiver runs as a ZR418
    std::optional<std::string> label; // the label of the frequency, with labels kept

    bool operator==(const ReceiverState&) const = default;
};

} // namespace telvyra
