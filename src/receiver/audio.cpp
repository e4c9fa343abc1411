#include "receiver/audio.h"

#include "link/comm_loop.h"
#include "link/result_codes.h"
#include "receiver/command_rules.h"
#include "receiver/receiver_state.h"

namespace telvyra {

namespace {

constexpr int16_t SETTING_REPLY = 6;

int16_t write_level(uint8_t sub_command, int16_t value) {
    if (value < 0 || value > 99) return RESULT_INVALID;
    return vendor_command(sub_command, static_cast<uint8_t>((value / 10) << 4 | value % 10));
}

// The two digits of the BCD byte are written before they are checked, so a rejected reply leaves
// its text behind.
int16_t decode_setting(char* text) {
    text[0] = static_cast<char>('0' + (response[4] >> 4));
    text[1] = static_cast<char>('0' + (response[4] & 0x0F));
    text[2] = '\0';
    if (text[0] > '9' || text[1] > '9') return DECODE_BAD_DATA;
    return RESULT_VALID;
}

} // namespace

int16_t Enable_speaker_audio() {
    return vendor_command(0x0A);
}
int16_t Disable_speaker_audio() {
    return vendor_command(0x0B);
}
int16_t Enable_remote_volume_squelch() {
    return vendor_command(0x13, 0x01);
}
int16_t Enable_local_volume_squelch() {
    return vendor_command(0x13, 0x00);
}
int16_t Write_volume(int16_t value) {
    return write_level(0x15, value);
}
int16_t Write_squelch(int16_t value) {
    return write_level(0x17, value);
}

int16_t Read_volume_setting() {
    return vendor_query(
        0x14, SETTING_REPLY, [] { return decode_setting(volume_setting); }, RESULT_REFUSED);
}

int16_t Read_squelch_setting() {
    return vendor_query(
        0x16, SETTING_REPLY, [] { return decode_setting(squelch_setting); }, RESULT_REFUSED);
}

} // namespace telvyra
