// The display refresh over receiver pictures that the input makes up, pass after pass on one
// operating screen: every flag and mode value, texts of every length and character a decoder
// can leave. After each pass: the frequency, squelch, signal, emulation, marker and DTMF places
// show the picture as the refresh must; the mode field shows a mode or what it showed before;
// and the rows the refresh does not own (the legend, the headings, the message row, the
// status line) are as the screen's building left them.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

#include "fuzz_check.h"
#include "program_state.h"
#include "receiver/frequency_text.h"
#include "terminal/screen_model.h"

namespace {

using namespace telvyra;

constexpr int UNOWNED_ROWS[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14, 15, 18, 21, 23, 25};
constexpr uint8_t UP_ARROW = 24;

struct Input {
    const uint8_t* data;
    std::size_t size;

    uint8_t byte() { return size == 0 ? 0 : (--size, *data++); }
    // One of the values, or now and then a value outside them.
    template <typename Enum> Enum one_of(std::initializer_list<Enum> values) {
        const uint8_t b = byte();
        return b < values.size() ? values.begin()[b] : static_cast<Enum>(b);
    }
};

// A text as its decoder leaves it: one of the lengths it writes, nibble characters "0" to "?".
template <std::size_t N>
void make_text(Input& in, char (&text)[N], std::initializer_list<int> lengths) {
    const int length = lengths.begin()[in.byte() % lengths.size()];
    for (int i = 0; i < length; ++i)
        text[i] = static_cast<char>('0' + in.byte() % 16);
    text[length] = '\0';
}

void make_picture(Input& in, ReceiverPicture& p, FrequencyEntry& entry) {
    bool* const flags[] = {&p.remote_control,  &p.dtmf_pending, &p.squelch_status,
                           &p.ctcss_active,    &p.nrz_active,   &p.tape_control,
                           &p.speaker_control, &p.audio_status, &p.scan_mode};
    const uint16_t bits = static_cast<uint16_t>(in.byte() | in.byte() << 8);
    for (std::size_t i = 0; i < std::size(flags); ++i)
        *flags[i] = (bits >> i & 1) != 0;
    p.modulation = in.one_of({Modulation::narrow_fm, Modulation::wide_fm, Modulation::am});
    p.decoder = in.one_of({DataDecoder::dcs, DataDecoder::ltr});
    p.identity = (in.byte() & 1) != 0 ? Identity::emulation : Identity::native;
    p.selected_level = in.one_of({LevelControl::volume, LevelControl::squelch});
    if ((in.byte() & 1) != 0)
        entry.open();
    else
        entry.close();
    uint8_t bcd[FREQUENCY_BYTES];
    for (uint8_t& b : bcd) {
        const uint8_t raw = in.byte();
        b = static_cast<uint8_t>((raw >> 4) % 10 << 4 | (raw & 0x0F) % 10);
    }
    decode_frequency(bcd, p);
    make_text(in, p.volume_setting, {2});
    make_text(in, p.squelch_setting, {2});
    make_text(in, p.signal_strength, {2, 3});
    make_text(in, p.ctcss, {4, 5});
    make_text(in, p.dcs, {3});
    make_text(in, p.ltr_area, {1});
    make_text(in, p.ltr_goto, {2});
    make_text(in, p.ltr_home, {2});
    make_text(in, p.ltr_id, {3});
    make_text(in, p.ltr_free, {2});
    DtmfLine& dtmf = p.dtmf_line;
    dtmf.empty();
    const int length = in.byte() % (DTMF_LINE_MAX + 1);
    for (int i = 0; i < length; ++i)
        dtmf.add("0123456789ABCD*# "[in.byte() % 17], 0);
}

// What a row shows: a cell drawn in its own background shows as a blank.
std::string shown(const Console& console, int row, int column, int length) {
    std::string text;
    for (int c = column; c < column + length; ++c) {
        const Cell& cell = console.cell(c, row);
        text += cell_foreground(cell) == cell_background(cell) ? ' ' : static_cast<char>(cell.ch);
    }
    return text;
}

void check_pass(const test::ProgramRig& rig, const std::string& modulation_before) {
    const ReceiverPicture& p = rig.rx.picture;
    fuzz::check_screen_shows_state(rig);
    const std::string squelch = shown(rig.console, 19, 11, 6);
    FUZZ_CHECK(squelch == (p.squelch_status ? " Open " : "Closed"), "squelch shows \"%s\"",
               squelch.c_str());
    const Cell& signal_cell = rig.console.cell(11, 16);
    const std::string strength =
        shown(rig.console, 16, 11, static_cast<int>(std::strlen(p.signal_strength)));
    if (p.squelch_status)
        FUZZ_CHECK(strength == p.signal_strength && cell_foreground(signal_cell) == 15,
                   "signal shows \"%s\" for \"%s\"", strength.c_str(), p.signal_strength);
    else
        FUZZ_CHECK(shown(rig.console, 16, 11, 3) == "---" && cell_foreground(signal_cell) == 8,
                   "closed squelch, signal shows \"%s\"", shown(rig.console, 16, 11, 3).c_str());
    const std::string emulation = shown(rig.console, 24, 15, 7);
    FUZZ_CHECK(emulation == (p.identity == Identity::native ? "Telvyra" : "ZR418  "),
               "emulation shows \"%s\"", emulation.c_str());
    const uint8_t volume_mark = rig.console.cell(27, 17).ch,
                  squelch_mark = rig.console.cell(38, 17).ch;
    if (p.remote_control == 0)
        FUZZ_CHECK(volume_mark == ' ' && squelch_mark == ' ', "marks under local control");
    else if (p.selected_level == LevelControl::volume)
        FUZZ_CHECK(volume_mark == UP_ARROW && squelch_mark == ' ', "volume mark");
    else if (p.selected_level == LevelControl::squelch)
        FUZZ_CHECK(volume_mark == ' ' && squelch_mark == UP_ARROW, "squelch mark");
    const std::string modulation = shown(rig.console, 13, 29, 9);
    const char* expected = p.modulation == Modulation::narrow_fm ? "Narrow FM"
                           : p.modulation == Modulation::wide_fm ? "Wide FM  "
                           : p.modulation == Modulation::am      ? "   AM    "
                                                                 : modulation_before.c_str();
    FUZZ_CHECK(modulation == expected, "modulation %d shows \"%s\"", static_cast<int>(p.modulation),
               modulation.c_str());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    Input in{data, size};
    test::ProgramRig rig;
    fuzz::recognise_identity(rig, false);
    ReceiverPicture& picture = rig.rx.picture;
    OperatingScreen& screen = rig.screen;
    make_picture(in, picture, rig.entry);
    screen.build(picture);
    const ScreenModel built = rig.console.model();
    do {
        const std::string modulation_before = shown(rig.console, 13, 29, 9);
        screen.update(picture, rig.entry.is_open());
        check_pass(rig, modulation_before);
        for (const int row : UNOWNED_ROWS)
            FUZZ_CHECK(std::memcmp(built.cells[row - 1], rig.console.model().cells[row - 1],
                                   sizeof built.cells[0]) == 0,
                       "the refresh drew on row %d", row);
        make_picture(in, picture, rig.entry);
    } while (in.size > 0);
    return 0;
}
