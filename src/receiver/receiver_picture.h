// The program's one picture of the receiver, as its replies left it: a plain record that the
// commands write and the screen (and anything else that follows the receiver) reads. Texts are
// zero-terminated, of fixed size.
#pragma once
#include <cstdint>
#include <optional>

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

// The LTR data as numbers.
struct LtrValues {
    int16_t area = 0, go_to = 0, home = 0, id = 0, free = 0;
};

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

    // Status flags, each from its bit of the status reply.
    bool remote_control = false; // the program, not the knobs, sets volume and squelch
    bool dtmf_pending = false;
    bool dtmf_overrun = false; // digits came faster than they were read, and some were lost
    bool squelch_status = false; // open
    bool ctcss_active = false;
    bool nrz_active = false;
    bool tape_control = false;
    bool speaker_control = false;
    bool audio_status = false; // modulation present
    bool scan_mode = false;
    DataDecoder decoder = DataDecoder::dcs;

    uint32_t frequency_hz = 0;
    // The frequency the program last wrote to the receiver, and how many writes were taken.
    uint32_t frequency_written_hz = 0;
    uint32_t frequency_writes = 0;
    char frequency_text[20] = ""; // " 146.5200 MHz"
    Modulation modulation = Modulation::narrow_fm;

    // The levels as shown, and as numbers: the value of the text's leading digits, which is what
    // the hot keys step (a rejected reply's "3:" stands for 3, an empty text for 0).
    char volume_setting[4] = "";
    int16_t volume = 0;
    bool volume_read = false; // the text holds two digits: a reply gave the level
    char squelch_setting[5] = "";
    int16_t squelch = 0;
    bool squelch_read = false;
    LevelControl selected_level = LevelControl::volume;
    char signal_strength[4] = ""; // dBm without the minus sign
    // The signal with its sign, as -95, while its text is all digits (a rejected reply's "200"
    // included); none before the first reply, or while the text holds something else.
    std::optional<int16_t> signal_dbm;

    char ctcss[6] = "";
    // The tone in tenths of a hertz, 719 for "71.9", while its text is all digits and the point.
    std::optional<int16_t> ctcss_tenths;
    char dcs[4] = "";
    char ltr_area[2] = "";
    char ltr_goto[3] = "";
    char ltr_home[3] = "";
    char ltr_id[4] = "";
    char ltr_free[3] = "";
    std::optional<LtrValues> ltr; // while the LTR texts are all digits
    char dtmf_digit = 0;          // the digit the latest DTMF query read
    DtmfLine dtmf_line;

    bool memory_zero_empty = false;
};

} // namespace telvyra
