// The AUDIO commands: speaker, remote or local control, volume and squelch.
#include "receiver/audio.h"

#include "receiver/command_rules.h"

namespace telvyra {

namespace {

// The reply length given to both setting queries; decode_setting reads only the byte at index 4.
constexpr int SETTING_REPLY = 6;

// Sends the level as one BCD byte, tens in the high nibble: 47 becomes 0x47. The range check comes
// first because 100 would put ten into the high nibble and give 0xA0; a value outside 0 to 99
// returns invalid with no command issued.
CommandResult write_level(Receiver& rx, uint8_t sub_command, int16_t value) {
    if (value < 0 || value > 99) return CommandResult::invalid;
    return vendor_command(rx, sub_command, static_cast<uint8_t>((value / 10) << 4 | value % 10));
}

// The two digits of the BCD byte are written before they are checked, so a rejected reply leaves
// its text behind; the level is the value of the text's leading digits.
Verdict decode_setting(const uint8_t* reply, char* text, int16_t& level, bool& read) {
    const int tens = reply[4] >> 4, units = reply[4] & 0x0F;
    text[0] = static_cast<char>('0' + tens);
    text[1] = static_cast<char>('0' + units);
    text[2] = '\0';
    level = static_cast<int16_t>(tens > 9 ? 0 : units > 9 ? tens : tens * 10 + units);
    read = tens <= 9 && units <= 9;
    return read ? Verdict::valid : Verdict::bad_data;
}

} // namespace

CommandResult enable_speaker_audio(Receiver& rx) {
    return vendor_command(rx, sub_command::SPEAKER_ON);
}
CommandResult disable_speaker_audio(Receiver& rx) {
    return vendor_command(rx, sub_command::SPEAKER_OFF);
}
CommandResult enable_remote_volume_squelch(Receiver& rx) {
    return vendor_command(rx, sub_command::LEVEL_CONTROL, setting::REMOTE);
}
CommandResult enable_local_volume_squelch(Receiver& rx) {
    return vendor_command(rx, sub_command::LEVEL_CONTROL, setting::LOCAL);
}
CommandResult write_volume(Receiver& rx, int16_t value) {
    return write_level(rx, sub_command::WRITE_VOLUME, value);
}
CommandResult write_squelch(Receiver& rx, int16_t value) {
    return write_level(rx, sub_command::WRITE_SQUELCH, value);
}

CommandResult read_volume_setting(Receiver& rx) {
    return vendor_query(
        rx, sub_command::READ_VOLUME, SETTING_REPLY,
        [](const uint8_t* reply, ReceiverPicture& p) {
            return decode_setting(reply, p.volume_setting, p.volume, p.volume_read);
        },
        CommandResult::refused);
}

CommandResult read_squelch_setting(Receiver& rx) {
    return vendor_query(
        rx, sub_command::READ_SQUELCH, SETTING_REPLY,
        [](const uint8_t* reply, ReceiverPicture& p) {
            return decode_setting(reply, p.squelch_setting, p.squelch, p.squelch_read);
        },
        CommandResult::refused);
}

} // namespace telvyra
