#include "app/operating_loop.h"

#include "app/frame.h"
#include "keyboard/frequency_entry.h"
#include "keyboard/hot_keys.h"
#include "link/result_codes.h"
#include "platform/clock.h"
#include "receiver/audio.h"
#include "receiver/common.h"
#include "receiver/receiver_state.h"
#include "receiver/tones.h"
#include "screen/display_refresh.h"
#include "screen/main_screen.h"

namespace telvyra {

int32_t now = 0;
char temp_dtmf_digit = 0;

namespace {

constexpr double TICKS_PER_SECOND = 18.2;
constexpr double DTMF_PAUSE_SECONDS = 2.0; // a longer pause starts a new group on the DTMF line

// The receiver's picture brought up to date before the screen is built.
int16_t start_sequence() {
    last_dtmf_call = tick_count();
    empty_dtmf_line();
    clr_ol_fields();
    if (Read_frequency() == RESULT_TIMEOUT) return RESULT_TIMEOUT;
    if (Read_mode() == RESULT_TIMEOUT) return RESULT_TIMEOUT;
    const int32_t temp_freq = static_cast<int32_t>(n_frequency);
    if (Check_cellular() == RESULT_TIMEOUT) return RESULT_TIMEOUT;
    if (Write_frequency(temp_freq) == RESULT_TIMEOUT) return RESULT_TIMEOUT;
    if (Read_status() == RESULT_TIMEOUT) return RESULT_TIMEOUT;
    if (Read_memory(0) == RESULT_TIMEOUT) return RESULT_TIMEOUT;
    MemoryZeroEmpty = n_frequency == 0 ? 1 : 0;
    return 0;
}

// The digit just read goes on the DTMF line, behind a space when it ends a pause.
void add_dtmf_digit() {
    now = tick_count();
    const double pause = static_cast<double>(int64_t{now} - last_dtmf_call) / TICKS_PER_SECOND;
    if (pause > DTMF_PAUSE_SECONDS) {
        temp_dtmf_digit = dtmf_digit;
        dtmf_digit = ' ';
        dtmf();
        dtmf_digit = temp_dtmf_digit;
    }
    dtmf();
}

} // namespace

int16_t reads() {
    if (Read_status() == RESULT_TIMEOUT) return RESULT_TIMEOUT;
    if (Read_frequency() == RESULT_TIMEOUT) return RESULT_TIMEOUT;
    if (Read_volume_setting() == RESULT_TIMEOUT) return RESULT_TIMEOUT;
    int16_t result = Read_squelch_setting();
    if (result == RESULT_TIMEOUT) return RESULT_TIMEOUT;
    // While the receiver scans, its modulation can change.
    if (scan_mode != 0) {
        result = Read_mode();
        if (result == RESULT_TIMEOUT) return RESULT_TIMEOUT;
    }
    if (squelch_status == 0) return result;

    result = Read_signal_strength();
    if (result == RESULT_TIMEOUT) return RESULT_TIMEOUT;
    if (ctcss_active != 0) {
        result = Read_CTCSS();
        if (result == RESULT_TIMEOUT) return RESULT_TIMEOUT;
    }
    if (nrz_mode == NRZ_DCS && nrz_active != 0) {
        result = Read_DCS();
        if (result == RESULT_TIMEOUT) return RESULT_TIMEOUT;
    }
    if (nrz_mode == NRZ_LTR && nrz_active != 0) {
        result = Read_LTR_data();
        if (result == RESULT_TIMEOUT) return RESULT_TIMEOUT;
    }
    if (dtmf_pending == 0) return result;

    result = Read_DTMF_digit();
    if (result != RESULT_VALID) return result;
    add_dtmf_digit();
    return result;
}

int16_t Telvyra_direct_frequency_entry() {
    if (start_sequence() == RESULT_TIMEOUT) return RESULT_TIMEOUT;
    initialize_screen();
    for (;;) {
        if (reads() == RESULT_TIMEOUT) return RESULT_TIMEOUT;
        update_display();
        int16_t result = keyboard_entry();
        if (result == RESULT_TIMEOUT || result == RESULT_EXIT) return result;
        result = scan_keys();
        if (result == RESULT_TIMEOUT || result == RESULT_EXIT) return result;
    }
}

} // namespace telvyra
