// The program's one picture of the receiver, as its replies left it: a plain record that the
// commands write and the screen (and anything else that follows the receiver) reads. Texts are
// zero-terminated, of fixed size.
#pragma once
#include <cstdint>

namespace telvyra {

// The numeric values are the program's own codes for them.
enum class Modulation : int16_t { narrow_fm = 39, wide_fm = 40, am = 41 };
enum class DataDecoder : int16_t { dcs = 28, ltr = 29 };
// Which level the cursor keys step while control is remote: the marker "*" or "+".
enum class LevelControl : int16_t { volume = 42, squelch = 43 };
// The identity last recognised: native Telvyra mode ("TLV") or ZR418 emulation ("418").
enum class Identity : int16_t { unknown = 0, native = 22, emulation = 23 };

constexpr int DTMF_LINE_SIZE = 70;
constexpr int DTMF_LINE_MAX = 69;

// The DTMF digits received, in the order they came, with a space where a pause was.
struct DtmfLine {
    char text[DTMF_LINE_SIZE] = "";
    int16_t length = 0;
    int32_t last_addition = 0; // tick count of the latest digit or space

    // A full line keeps its newest characters: the oldest falls off the left end.
    void add(char character, int32_t now);
    void empty(); // all of it zero, nothing in it
};

struct ReceiverPicture {
    Identity identity = Identity::unknown;

    // Status flags: 0, or the value of their bit in the status reply.
    int16_t remote_control = 0; // the program, not the knobs, sets volume and squelch
    int16_t dtmf_pending = 0;
    int16_t squelch_status = 0; // open
    int16_t ctcss_active = 0;
    int16_t nrz_active = 0;
    int16_t tape_control = 0;
    int16_t speaker_control = 0;
    int16_t audio_status = 0; // modulation present
    int16_t scan_mode = 0;
    DataDecoder decoder = DataDecoder::dcs;

    uint32_t frequency_hz = 0;
    // The frequency the program last wrote to the receiver, and how many writes were taken.
    uint32_t frequency_written_hz = 0;
    uint32_t frequency_writes = 0;
    char frequency_text[20] = ""; // " 146.5200 MHz"
    Modulation modulation = Modulation::narrow_fm;

    char volume_setting[4] = "";
    char squelch_setting[5] = "";
    LevelControl selected_level = LevelControl::volume;
    char signal_strength[4] = ""; // dBm without the minus sign

    char ctcss[6] = "";
    char dcs[4] = "";
    char ltr_area[2] = "";
    char ltr_goto[3] = "";
    char ltr_home[3] = "";
    char ltr_id[4] = "";
    char ltr_free[3] = "";
    char dtmf_digit = 0; // the digit the latest DTMF query read
    DtmfLine dtmf_line;

    int16_t memory_zero_empty = 0;
};

} // namespace telvyra
