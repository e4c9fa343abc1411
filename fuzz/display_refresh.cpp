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
#include "keyboard/frequency_entry.h"
#include "platform/screen_model.h"
#include "program_state.h"
#include "receiver/frequency_text.h"
#include "receiver/identity.h"
#include "receiver/receiver_state.h"
#include "screen/display_refresh.h"
#include "screen/main_screen.h"

namespace {

using namespace telvyra;

constexpr int UNOWNED_ROWS[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14, 15, 18, 21, 23, 25};
constexpr uint8_t UP_ARROW = 24;

struct Input {
    const uint8_t* data;
    std::size_t size;

    uint8_t byte() { return size == 0 ? 0 : (--size, *data++); }
    int16_t one_of(std::initializer_list<int16_t> values) {
        const uint8_t b = byte();
        return b < values.size() ? values.begin()[b] : static_cast<int16_t>(b);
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

void make_picture(Input& in) {
    int16_t* const flags[] = {&volume_squelch_control_status,
                              &dtmf_pending,
                              &squelch_status,
                              &ctcss_active,
                              &nrz_active,
                              &tape_control,
                              &speaker_control,
                              &audio_status,
                              &scan_mode};
    const uint16_t bits = static_cast<uint16_t>(in.byte() | in.byte() << 8);
    for (std::size_t i = 0; i < std::size(flags); ++i)
        *flags[i] = (bits >> i & 1) != 0 ? static_cast<int16_t>(1 << (i % 7)) : 0;
    mode = in.one_of({MODE_NARROW_FM, MODE_WIDE_FM, MODE_AM});
    nrz_mode = in.one_of({NRZ_DCS, NRZ_LTR});
    device = (in.byte() & 1) != 0 ? DEVICE_EMULATION : DEVICE_NATIVE;
    volume_squelch_control_indicator = in.one_of({INDICATOR_VOLUME, INDICATOR_SQUELCH});
    entry = in.byte() % 2;
    uint8_t bcd[FREQUENCY_BYTES];
    for (uint8_t& b : bcd) {
        const uint8_t raw = in.byte();
        b = static_cast<uint8_t>((raw >> 4) % 10 << 4 | (raw & 0x0F) % 10);
    }
    decode_frequency(bcd);
    make_text(in, volume_setting, {2});
    make_text(in, squelch_setting, {2});
    make_text(in, signal, {2, 3});
    make_text(in, ctcss, {4, 5});
    make_text(in, dcs, {3});
    make_text(in, ltr_area, {1});
    make_text(in, ltr_goto, {2});
    make_text(in, ltr_home, {2});
    make_text(in, ltr_id, {3});
    make_text(in, ltr_free, {2});
    dtmf_buffer_pointer = static_cast<int16_t>(in.byte() % (DTMF_LINE_MAX + 1));
    for (int i = 0; i < dtmf_buffer_pointer; ++i)
        dtmf_buffer[i] = "0123456789ABCD*# "[in.byte() % 17];
    std::memset(dtmf_buffer + dtmf_buffer_pointer, 0, DTMF_LINE_SIZE - dtmf_buffer_pointer);
}

// What a row shows: a cell drawn in its own background shows as a blank.
std::string shown(int row, int column, int length) {
    std::string text;
    for (int c = column; c < column + length; ++c) {
        const Cell& cell = screen_cell(c, row);
        text += cell_foreground(cell) == cell_background(cell) ? ' ' : static_cast<char>(cell.ch);
    }
    return text;
}

void check_pass(const std::string& mode_before) {
    fuzz::check_screen_shows_state();
    const std::string squelch = shown(19, 11, 6);
    FUZZ_CHECK(squelch == (squelch_status != 0 ? " Open " : "Closed"), "squelch shows \"%s\"",
               squelch.c_str());
    const Cell& signal_cell = screen_cell(11, 16);
    const std::string strength = shown(16, 11, static_cast<int>(std::strlen(signal)));
    if (squelch_status != 0)
        FUZZ_CHECK(strength == signal && cell_foreground(signal_cell) == 15,
                   "signal shows \"%s\" for \"%s\"", strength.c_str(), signal);
    else
        FUZZ_CHECK(shown(16, 11, 3) == "---" && cell_foreground(signal_cell) == 8,
                   "closed squelch, signal shows \"%s\"", shown(16, 11, 3).c_str());
    const std::string emulation = shown(24, 15, 7);
    FUZZ_CHECK(emulation == (device == DEVICE_NATIVE ? "Telvyra" : "ZR418  "),
               "emulation shows \"%s\"", emulation.c_str());
    const uint8_t volume_mark = screen_cell(27, 17).ch, squelch_mark = screen_cell(38, 17).ch;
    if (volume_squelch_control_status == 0)
        FUZZ_CHECK(volume_mark == ' ' && squelch_mark == ' ', "marks under local control");
    else if (volume_squelch_control_indicator == INDICATOR_VOLUME)
        FUZZ_CHECK(volume_mark == UP_ARROW && squelch_mark == ' ', "volume mark");
    else if (volume_squelch_control_indicator == INDICATOR_SQUELCH)
        FUZZ_CHECK(volume_mark == ' ' && squelch_mark == UP_ARROW, "squelch mark");
    const std::string mode_now = shown(13, 29, 9);
    const char* expected = mode == MODE_NARROW_FM ? "Narrow FM"
                           : mode == MODE_WIDE_FM ? "Wide FM  "
                           : mode == MODE_AM      ? "   AM    "
                                                  : mode_before.c_str();
    FUZZ_CHECK(mode_now == expected, "mode %d shows \"%s\"", mode, mode_now.c_str());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    Input in{data, size};
    fuzz::reset_program(false);
    make_picture(in);
    initialize_screen();
    ScreenModel built = screen_model();
    do {
        const std::string mode_before = shown(13, 29, 9);
        update_display();
        check_pass(mode_before);
        for (const int row : UNOWNED_ROWS)
            FUZZ_CHECK(std::memcmp(built.cells[row - 1], screen_model().cells[row - 1],
                                   sizeof built.cells[0]) == 0,
                       "the refresh drew on row %d", row);
        make_picture(in);
    } while (in.size > 0);
    return 0;
}
