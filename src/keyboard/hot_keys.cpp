#include "keyboard/hot_keys.h"

#include "keyboard/frequency_entry.h"
#include "keyboard/line_editor.h"
#include "link/key_buffer.h"
#include "link/result_codes.h"
#include "platform/console.h"
#include "receiver/audio.h"
#include "receiver/identity.h"
#include "receiver/modes.h"
#include "receiver/receiver_state.h"
#include "receiver/tape.h"
#include "receiver/tones.h"
#include "screen/main_screen.h"

namespace telvyra {

namespace {

constexpr int COLOR_DARK_GREY = 8;
constexpr int COLOR_WHITE = 15;

void write_at(int column, int row, const char* text) {
    console_goto(column, row);
    console_write(text);
}

// The level as the last setting query left it: its leading decimal digits.
int16_t level_of(const char* setting) {
    int16_t value = 0;
    for (int i = 0; setting[i] >= '0' && setting[i] <= '9'; ++i)
        value = static_cast<int16_t>(value * 10 + (setting[i] - '0'));
    return value;
}

// Volume or squelch, as the indicator selects, stepped and sent when it stays within 0 to 99.
int16_t step_selected_level(int16_t step) {
    const bool volume = volume_squelch_control_indicator == INDICATOR_VOLUME;
    if (!volume && volume_squelch_control_indicator != INDICATOR_SQUELCH) return 0;
    const int16_t value =
        static_cast<int16_t>(level_of(volume ? volume_setting : squelch_setting) + step);
    if (value < 0 || value > 99) return 0;
    const int16_t result = volume ? Write_volume(value) : Write_squelch(value);
    return result == RESULT_TIMEOUT ? RESULT_TIMEOUT : 0;
}

int16_t select_modulation(int16_t wanted, int16_t (*command)()) {
    if (scan_mode != 0 || mode == wanted) return 0;
    if (command() == RESULT_TIMEOUT) return RESULT_TIMEOUT;
    mode = wanted;
    return 0;
}

int16_t toggle_tape_relay() {
    if (tape_control != 0) {
        if (Disable_tape_recorder() == RESULT_TIMEOUT) return RESULT_TIMEOUT;
        write_at(32, 19, "Off");
    } else {
        if (Enable_tape_recorder() == RESULT_TIMEOUT) return RESULT_TIMEOUT;
        write_at(32, 19, "On ");
    }
    return 0;
}

// The receiver keeps its levels: the ones last read are sent back once control is remote.
int16_t take_remote_control() {
    if (volume_squelch_control_status != 0) return 0;
    if (Enable_remote_volume_squelch() == RESULT_TIMEOUT) return RESULT_TIMEOUT;
    if (Write_volume(level_of(volume_setting)) == RESULT_TIMEOUT) return RESULT_TIMEOUT;
    if (Write_squelch(level_of(squelch_setting)) == RESULT_TIMEOUT) return RESULT_TIMEOUT;
    return 0;
}

int16_t give_local_control() {
    if (volume_squelch_control_status == 0) return 0;
    if (Enable_local_volume_squelch() == RESULT_TIMEOUT) return RESULT_TIMEOUT;
    return 0;
}

void select_level(int16_t indicator) {
    if (volume_squelch_control_status != 0) volume_squelch_control_indicator = indicator;
}

int16_t step_level(int16_t step) {
    if (volume_squelch_control_status == 0) return 0;
    return step_selected_level(step);
}

void open_frequency_entry() {
    if (scan_mode != 0) return;
    entry = 1;
    write_at(8, 13, "             ");
}

int16_t toggle_decoder() {
    if (scan_mode != 0 || device == DEVICE_EMULATION) return 0;
    if (nrz_mode == NRZ_DCS) {
        if (Enable_LTR_mode() == RESULT_TIMEOUT) return RESULT_TIMEOUT;
        console_foreground(COLOR_DARK_GREY);
        write_at(48, 15, "DCS");
        console_foreground(mainfields);
        write_at(48, 18, "LTR");
        console_foreground(COLOR_WHITE);
    } else if (nrz_mode == NRZ_LTR) {
        if (Enable_DCS_mode() == RESULT_TIMEOUT) return RESULT_TIMEOUT;
        console_foreground(COLOR_DARK_GREY);
        write_at(48, 18, "LTR");
        console_foreground(mainfields);
        write_at(48, 15, "DCS");
        write_at(47, 12, "CTCSS");
        console_foreground(COLOR_WHITE);
    }
    return 0;
}

void clear_dtmf_line() {
    empty_dtmf_line();
    char blanks[DTMF_LINE_SIZE + 1];
    for (int i = 0; i < DTMF_LINE_SIZE; ++i)
        blanks[i] = ' ';
    blanks[DTMF_LINE_SIZE] = 0;
    write_at(9, 22, blanks);
}

int16_t toggle_speaker() {
    if (scan_mode != 0) return 0;
    if (speaker_control != 0) {
        if (Disable_speaker_audio() == RESULT_TIMEOUT) return RESULT_TIMEOUT;
        write_at(65, 13, "Muted");
    } else {
        if (Enable_speaker_audio() == RESULT_TIMEOUT) return RESULT_TIMEOUT;
        write_at(65, 13, " On  ");
    }
    return 0;
}

int16_t switch_emulation() {
    if (scan_mode != 0 || nrz_mode == NRZ_LTR) return 0;
    if (Switch_Telvyra_mode() == RESULT_TIMEOUT) return RESULT_TIMEOUT;
    return 0;
}

int16_t toggle_store_and_scan() {
    if (scan_mode != 0) {
        scan_mode = 0;
        if (Disable_scan_mode() == RESULT_TIMEOUT) return RESULT_TIMEOUT;
        if (Store_operating_parameters() == RESULT_TIMEOUT) return RESULT_TIMEOUT;
        fldStoreScan.Text("Off");
    } else if (device != DEVICE_EMULATION) {
        scan_mode = 1;
        if (Enable_scan_mode() == RESULT_TIMEOUT) return RESULT_TIMEOUT;
        if (Store_operating_parameters() == RESULT_TIMEOUT) return RESULT_TIMEOUT;
        fldStoreScan.Text("On");
    }
    return 0;
}

} // namespace

int16_t scan_keys() {
    switch (read_kb()) {
    case KEY_CTRL_X:
        return RESULT_EXIT;
    case 'N':
    case 'n':
        return select_modulation(MODE_NARROW_FM, Enable_NFM_mode);
    case 'W':
    case 'w':
        return select_modulation(MODE_WIDE_FM, Enable_WFM_mode);
    case 'A':
    case 'a':
        return select_modulation(MODE_AM, Enable_AM_mode);
    case 'T':
    case 't':
        return toggle_tape_relay();
    case 'R':
    case 'r':
        return take_remote_control();
    case 'L':
    case 'l':
        return give_local_control();
    case KEY_LEFT:
        select_level(INDICATOR_VOLUME);
        return 0;
    case KEY_RIGHT:
        select_level(INDICATOR_SQUELCH);
        return 0;
    case KEY_UP:
        return step_level(1);
    case KEY_UP_TEN:
        return step_level(10);
    case KEY_DOWN:
        return step_level(-1);
    case KEY_DOWN_TEN:
        return step_level(-10);
    case 'F':
    case 'f':
        open_frequency_entry();
        return 0;
    case '/':
        return toggle_decoder();
    case 'D':
    case 'd':
        clear_dtmf_line();
        return 0;
    case 'S':
    case 's':
        return toggle_speaker();
    case 'M':
    case 'm':
        return switch_emulation();
    case 'O':
    case 'o':
        return toggle_store_and_scan();
    default:
        return 0;
    }
}

} // namespace telvyra
