// Reset and checks of the program's state, shared by the fuzz targets that run its code.
#include "program_state.h"

#include <cstring>
#include <initializer_list>
#include <string>

#include "fuzz_check.h"
#include "keyboard/frequency_entry.h"
#include "keyboard/line_editor.h"
#include "link/comm_loop.h"
#include "link/key_buffer.h"
#include "link/timeout.h"
#include "platform/doubles.h"
#include "platform/screen_model.h"
#include "receiver/identity.h"
#include "receiver/receiver_state.h"
#include "scripted_peer.h"

namespace telvyra::fuzz {

namespace {

template <std::size_t N> void clear(char (&text)[N]) {
    std::memset(text, 0, N);
}

// Terminated within the array, of one of the lengths allowed, every character in [low, high].
template <std::size_t N>
void check_text(const char (&text)[N], const char* name, std::initializer_list<std::size_t> lengths,
                char low, char high) {
    const std::size_t length = strnlen(text, N);
    FUZZ_CHECK(length < N, "%s is not terminated", name);
    bool allowed = false;
    for (const std::size_t l : lengths)
        allowed = allowed || l == length;
    FUZZ_CHECK(allowed, "%s \"%s\" has length %zu", name, text, length);
    for (std::size_t i = 0; i < length; ++i)
        FUZZ_CHECK(text[i] >= low && text[i] <= high, "%s \"%s\"", name, text);
}

// "dddd.dddd MHz" with its leading zeros blanked, or empty before the first reading.
void check_frequency_text() {
    check_text(frequency, "frequency", {0, 13}, ' ', 'z');
    if (frequency[0] == '\0') return;
    for (int i = 0; i < 13; ++i) {
        const char c = frequency[i];
        const bool ok = i == 4              ? c == '.'
                        : i >= 9            ? c == " MHz"[i - 9]
                        : i < 2 && c == ' ' ? i == 0 || frequency[0] == ' '
                                            : c >= '0' && c <= '9';
        FUZZ_CHECK(ok, "frequency \"%s\"", frequency);
    }
}

std::string screen_text_at(int row, int column, std::size_t length) {
    char out[SCREEN_COLUMNS + 1];
    screen_text(row, column, column + static_cast<int>(length) - 1, out, sizeof out);
    return out;
}

} // namespace

void reset_program(bool emulation) {
    platform_use_doubles();
    test::reset_link();
    device = emulation ? DEVICE_EMULATION : DEVICE_NATIVE;
    std::memset(response, 0, sizeof response);
    entry = 0;
    pos = 0;
    input_error = 0;
    clear(key_buf);

    volume_squelch_control_status = dtmf_pending = squelch_status = ctcss_active = 0;
    nrz_active = tape_control = speaker_control = audio_status = scan_mode = 0;
    nrz_mode = NRZ_DCS;
    n_frequency = 0;
    clear(frequency);
    mode = MODE_NARROW_FM;
    clear(volume_setting);
    clear(squelch_setting);
    volume_squelch_control_indicator = INDICATOR_VOLUME;
    clear(signal);
    clear(ctcss);
    clear(dcs);
    clear(ltr_area);
    clear(ltr_goto);
    clear(ltr_home);
    clear(ltr_id);
    clear(ltr_free);
    dtmf_digit = 0;
    clear(dtmf_buffer);
    dtmf_buffer_pointer = 0;
    last_dtmf_call = 0;
    MemoryZeroEmpty = 0;
}

void check_link_state() {
    FUZZ_CHECK(rxhp >= 0 && rxhp <= FRAME_BUFFER_SIZE, "rxhp %d", rxhp);
    FUZZ_CHECK(txtp >= 0 && txtp < FRAME_BUFFER_SIZE, "txtp %d", txtp);
    FUZZ_CHECK(kbtp >= 0 && kbhp >= kbtp && kbhp - kbtp <= 1 && kbhp < 256, "kbhp %d kbtp %d", kbhp,
               kbtp);
    FUZZ_CHECK(count >= 0 && count <= 5, "count %d", count);
    for (int i = 0; i < rxhp; ++i)
        FUZZ_CHECK(response[i] != 0xFE, "FE held at %d of %d", i, rxhp);
}

void check_receiver_state() {
    check_frequency_text();
    // Texts decoded from BCD nibbles: "0" to "9", or ":" to "?" from a nibble above 9 when a
    // rejected reply left its text behind.
    check_text(volume_setting, "volume_setting", {0, 2}, '0', '?');
    check_text(squelch_setting, "squelch_setting", {0, 2}, '0', '?');
    check_text(signal, "signal", {0, 2, 3}, '0', '?');
    check_text(ctcss, "ctcss", {0, 4, 5}, '.', '?');
    check_text(dcs, "dcs", {0, 3}, '0', '?');
    check_text(ltr_area, "ltr_area", {0, 1}, '0', '?');
    check_text(ltr_goto, "ltr_goto", {0, 2}, '0', '?');
    check_text(ltr_home, "ltr_home", {0, 2}, '0', '?');
    check_text(ltr_id, "ltr_id", {0, 3}, '0', '?');
    check_text(ltr_free, "ltr_free", {0, 2}, '0', '?');
    const std::size_t line = strnlen(dtmf_buffer, DTMF_LINE_SIZE);
    FUZZ_CHECK(dtmf_buffer[DTMF_LINE_MAX] == '\0' && dtmf_buffer_pointer >= 0 &&
                   dtmf_buffer_pointer <= DTMF_LINE_MAX &&
                   line == static_cast<std::size_t>(dtmf_buffer_pointer),
               "DTMF line of %zu characters, pointer %d", line, dtmf_buffer_pointer);
    for (std::size_t i = 0; i < line; ++i)
        FUZZ_CHECK(std::strchr("0123456789ABCD*# ", dtmf_buffer[i]) != nullptr, "DTMF line \"%s\"",
                   dtmf_buffer);
    FUZZ_CHECK(mode == MODE_NARROW_FM || mode == MODE_WIDE_FM || mode == MODE_AM, "mode %d", mode);
    FUZZ_CHECK(nrz_mode == NRZ_DCS || nrz_mode == NRZ_LTR, "nrz_mode %d", nrz_mode);
    FUZZ_CHECK(device == DEVICE_NATIVE || device == DEVICE_EMULATION, "device %d", device);
}

void check_screen_shows_state() {
    if (entry == 0 && frequency[0] != '\0') {
        const std::string shown = screen_text_at(13, 8, std::strlen(frequency));
        FUZZ_CHECK(shown == frequency, "frequency field \"%s\", frequency \"%s\"", shown.c_str(),
                   frequency);
    }
    if (dtmf_buffer_pointer > 0) {
        const std::string shown = screen_text_at(22, 9, std::strlen(dtmf_buffer));
        FUZZ_CHECK(shown == dtmf_buffer, "DTMF row \"%s\", line \"%s\"", shown.c_str(),
                   dtmf_buffer);
    }
}

} // namespace telvyra::fuzz
