#include "receiver/tones.h"

#include "link/comm_loop.h"
#include "link/result_codes.h"
#include "platform/clock.h"
#include "receiver/command_rules.h"
#include "receiver/receiver_state.h"

namespace telvyra {

namespace {

constexpr uint8_t NO_DIGIT_HELD = 0x99;

// The reply lengths, E0 through FD.
constexpr int16_t CTCSS_REPLY = 7;
constexpr int16_t DCS_REPLY = 7;
constexpr int16_t DTMF_REPLY = 6;
constexpr int16_t LTR_REPLY = 11;

char high_digit(uint8_t byte) {
    return static_cast<char>('0' + (byte >> 4));
}
char low_digit(uint8_t byte) {
    return static_cast<char>('0' + (byte & 0x0F));
}

// Nibbles 10 to 15 become ":" to "?", which fail here.
bool all_digits(const char* text) {
    for (; *text != '\0'; ++text)
        if (*text < '0' || *text > '9') return false;
    return true;
}

// The texts are written into the state before they are checked: a rejected reply leaves its text.

int16_t decode_ctcss() {
    ctcss[0] = high_digit(response[4]);
    ctcss[1] = low_digit(response[4]);
    ctcss[2] = high_digit(response[5]);
    ctcss[3] = '.';
    ctcss[4] = low_digit(response[5]);
    ctcss[5] = '\0';
    const char whole[4] = {ctcss[0], ctcss[1], ctcss[2], '\0'};
    if (!all_digits(whole)) return DECODE_BAD_DATA;
    if (ctcss[0] == '0')
        for (int i = 0; i < 5; ++i)
            ctcss[i] = ctcss[i + 1];
    return RESULT_VALID;
}

int16_t decode_dcs() {
    dcs[0] = low_digit(response[4]);
    dcs[1] = high_digit(response[5]);
    dcs[2] = low_digit(response[5]);
    dcs[3] = '\0';
    return all_digits(dcs) ? RESULT_VALID : DECODE_BAD_DATA;
}

int16_t decode_dtmf_digit() {
    const uint8_t code = response[4];
    if (code == NO_DIGIT_HELD) return RESULT_NO_DIGIT;
    if (code <= 0x09) {
        dtmf_digit = static_cast<char>('0' + code);
    } else if (code >= 0x10 && code <= 0x13) {
        dtmf_digit = static_cast<char>('A' + (code - 0x10));
    } else if (code == 0x14) {
        dtmf_digit = '*';
    } else if (code == 0x15) {
        dtmf_digit = '#';
    } else {
        return DECODE_BAD_DATA;
    }
    return RESULT_VALID;
}

int16_t decode_ltr() {
    ltr_area[0] = low_digit(response[4]);
    ltr_area[1] = '\0';
    ltr_goto[0] = high_digit(response[5]);
    ltr_goto[1] = low_digit(response[5]);
    ltr_goto[2] = '\0';
    ltr_home[0] = high_digit(response[6]);
    ltr_home[1] = low_digit(response[6]);
    ltr_home[2] = '\0';
    ltr_id[0] = low_digit(response[7]);
    ltr_id[1] = high_digit(response[8]);
    ltr_id[2] = low_digit(response[8]);
    ltr_id[3] = '\0';
    ltr_free[0] = high_digit(response[9]);
    ltr_free[1] = low_digit(response[9]);
    ltr_free[2] = '\0';
    const bool valid = all_digits(ltr_area) && all_digits(ltr_goto) && all_digits(ltr_home) &&
                       all_digits(ltr_id) && all_digits(ltr_free);
    return valid ? RESULT_VALID : DECODE_BAD_DATA;
}

} // namespace

int16_t Read_CTCSS() {
    return vendor_query(0x06, CTCSS_REPLY, decode_ctcss, RESULT_REFUSED);
}
int16_t Read_DCS() {
    return vendor_query(0x07, DCS_REPLY, decode_dcs, RESULT_REFUSED);
}
int16_t Read_DTMF_digit() {
    return vendor_query(0x08, DTMF_REPLY, decode_dtmf_digit, RESULT_INVALID);
}
int16_t Read_LTR_data() {
    return vendor_query(0x12, LTR_REPLY, decode_ltr, RESULT_REFUSED);
}

// A full line keeps its newest characters: the oldest falls off the left end.
void dtmf() {
    if (dtmf_buffer_pointer >= DTMF_LINE_MAX) {
        for (int i = 0; i < DTMF_LINE_MAX - 1; ++i)
            dtmf_buffer[i] = dtmf_buffer[i + 1];
        dtmf_buffer[DTMF_LINE_MAX - 1] = dtmf_digit;
        dtmf_buffer_pointer = DTMF_LINE_MAX;
    } else {
        dtmf_buffer[dtmf_buffer_pointer++] = dtmf_digit;
    }
    last_dtmf_call = tick_count();
}

void empty_dtmf_line() {
    for (char& c : dtmf_buffer)
        c = 0;
    dtmf_buffer_pointer = 0;
}

} // namespace telvyra
