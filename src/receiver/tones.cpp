// The TONES queries: the CTCSS, DCS, DTMF and LTR decoders.
#include "receiver/tones.h"

#include "receiver/command_rules.h"

namespace telvyra {

namespace {

// Asks the receiver for its tone decoders' data and turns the reply bytes into texts and numbers
// in the receiver picture. Each read function hands vendor_query a sub-command, a reply length and
// a decoder; the decoder takes its data from index 4 on, writes the picture and answers with a
// verdict. Decoders are given no length, so a length constant and the highest index its decoder
// reads must change together.
constexpr uint8_t NO_DIGIT_HELD = 0x99;

// The reply lengths, E0 through FD.
constexpr int CTCSS_REPLY = 7;
constexpr int DCS_REPLY = 7;
constexpr int DTMF_REPLY = 6;
constexpr int LTR_REPLY = 11;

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

// The value of a text of digits.
int16_t value_of(const char* text) {
    // Expects a text that all_digits has passed, short enough for int16_t; the callers give at
    // most three digits, and "088" becomes 88.
    int value = 0;
    for (; *text != '\0'; ++text)
        value = value * 10 + (*text - '0');
    return static_cast<int16_t>(value);
}

// The texts are written into the state before they are checked: a rejected reply leaves its text.

Verdict decode_ctcss(const uint8_t* reply, ReceiverPicture& p) {
    // Bytes 08 85 give "088.5", then the number 885, and at the end the text "88.5".
    char* ctcss = p.ctcss;
    ctcss[0] = high_digit(reply[4]);
    ctcss[1] = low_digit(reply[4]);
    ctcss[2] = high_digit(reply[5]);
    ctcss[3] = '.';
    ctcss[4] = low_digit(reply[5]);
    ctcss[5] = '\0';
    const char whole[4] = {ctcss[0], ctcss[1], ctcss[2], '\0'};
    const char tenths[2] = {ctcss[4], '\0'};
    // The verdict rests on the three whole digits alone: a tenths nibble above 9 clears the
    // number, but the reply still counts as valid.
    if (all_digits(whole) && all_digits(tenths))
        p.ctcss_tenths = static_cast<int16_t>(value_of(whole) * 10 + value_of(tenths));
    else
        p.ctcss_tenths.reset();
    if (!all_digits(whole)) return Verdict::bad_data;
    // Drops a single leading zero; the last of the five copies brings the terminator down from
    // index 5 to 4.
    if (ctcss[0] == '0')
        for (int i = 0; i < 5; ++i)
            ctcss[i] = ctcss[i + 1];
    return Verdict::valid;
}

// Bytes 00 23 give "023": the high nibble of byte 4 is ignored, and leading zeros stay.
Verdict decode_dcs(const uint8_t* reply, ReceiverPicture& p) {
    char* dcs = p.dcs;
    dcs[0] = low_digit(reply[4]);
    dcs[1] = high_digit(reply[5]);
    dcs[2] = low_digit(reply[5]);
    dcs[3] = '\0';
    return all_digits(dcs) ? Verdict::valid : Verdict::bad_data;
}

Verdict decode_dtmf_digit(const uint8_t* reply, ReceiverPicture& p) {
    char& dtmf_digit = p.dtmf_digit;
    const uint8_t code = reply[4];
    // Returns before any write, so the picture keeps the digit it had.
    if (code == NO_DIGIT_HELD) return Verdict::no_digit;
    if (code <= 0x09) {
        dtmf_digit = static_cast<char>('0' + code);
    } else if (code >= 0x10 && code <= 0x13) {
        // Code 12 gives 'C', two after 'A'.
        dtmf_digit = static_cast<char>('A' + (code - 0x10));
    } else if (code == 0x14) {
        dtmf_digit = '*';
    } else if (code == 0x15) {
        dtmf_digit = '#';
    } else {
        return Verdict::bad_data;
    }
    return Verdict::valid;
}

Verdict decode_ltr(const uint8_t* reply, ReceiverPicture& p) {
    p.ltr_area[0] = low_digit(reply[4]);
    p.ltr_area[1] = '\0';
    p.ltr_goto[0] = high_digit(reply[5]);
    p.ltr_goto[1] = low_digit(reply[5]);
    p.ltr_goto[2] = '\0';
    p.ltr_home[0] = high_digit(reply[6]);
    p.ltr_home[1] = low_digit(reply[6]);
    p.ltr_home[2] = '\0';
    // The id spans two bytes: 01 23 gives "123", the high nibble of byte 7 being ignored.
    p.ltr_id[0] = low_digit(reply[7]);
    p.ltr_id[1] = high_digit(reply[8]);
    p.ltr_id[2] = low_digit(reply[8]);
    p.ltr_id[3] = '\0';
    p.ltr_free[0] = high_digit(reply[9]);
    p.ltr_free[1] = low_digit(reply[9]);
    p.ltr_free[2] = '\0';
    const bool valid = all_digits(p.ltr_area) && all_digits(p.ltr_goto) && all_digits(p.ltr_home) &&
                       all_digits(p.ltr_id) && all_digits(p.ltr_free);
    // The five numbers are set together or not at all: one bad nibble clears the whole set.
    if (valid)
        p.ltr = LtrValues{value_of(p.ltr_area), value_of(p.ltr_goto), value_of(p.ltr_home),
                          value_of(p.ltr_id), value_of(p.ltr_free)};
    else
        p.ltr.reset();
    return valid ? Verdict::valid : Verdict::bad_data;
}

} // namespace

CommandResult read_ctcss(Receiver& rx) {
    return vendor_query(rx, sub_command::CTCSS, CTCSS_REPLY, decode_ctcss, CommandResult::refused);
}
CommandResult read_dcs(Receiver& rx) {
    return vendor_query(rx, sub_command::DCS, DCS_REPLY, decode_dcs, CommandResult::refused);
}
CommandResult read_dtmf_digit(Receiver& rx) {
    return vendor_query(rx, sub_command::DTMF_DIGIT, DTMF_REPLY, decode_dtmf_digit,
                        CommandResult::invalid);
}
CommandResult read_ltr_data(Receiver& rx) {
    return vendor_query(rx, sub_command::LTR_DATA, LTR_REPLY, decode_ltr, CommandResult::refused);
}

} // namespace telvyra
