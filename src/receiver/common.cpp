// The COMMON commands: frequency, mode, status, signal strength, memory and the cellular probe.
#include "receiver/common.h"

#include "receiver/command_rules.h"
#include "receiver/frequency_text.h"

namespace telvyra {

namespace {

// Each read here sends a short query body through data_query or vendor_query along with a decoder,
// which checks the complete reply and copies its values into rx.picture; its verdict decides
// whether the query ends or asks again. A frequency write is first checked against range and
// raster, then packed into BCD and sent as an acknowledged command. Reply lengths and the
// decoders' byte offsets describe the same layouts and have to change together.
constexpr int32_t CELLULAR_PROBE_HZ = 870'000'000;

// The reply lengths, E0 through FD.
constexpr int FREQUENCY_REPLY = 9;
constexpr int MEMORY_REPLY = 13;
constexpr int MODE_REPLY = 5;
constexpr int STATUS_REPLY_NATIVE = 9;
constexpr int STATUS_REPLY_EMULATION = 8;
constexpr int SIGNAL_REPLY = 7;

// The modulations by the byte that stands for them in the mode reply.
constexpr struct {
    uint8_t code;
    Modulation modulation;
} MODULATION_CODES[] = {{mode_byte::AM, Modulation::am},
                        {mode_byte::NARROW_FM, Modulation::narrow_fm},
                        {mode_byte::WIDE_FM, Modulation::wide_fm}};

// A wrong digit anywhere, the 1 Hz and 10 Hz byte included, would make the frequency wrong; so
// would one beyond 32 bits.
bool frequency_bytes_good(const uint8_t* bcd) {
    // The digit check has to come first: the size check adds up nibbles as decimal digits, so a
    // nibble above 9 would give it a meaningless sum.
    return bcd_digits_valid(bcd, FREQUENCY_BYTES) && bcd_frequency_fits(bcd);
}

Verdict decode_frequency_reply(const uint8_t* reply, ReceiverPicture& picture) {
    if (!frequency_bytes_good(&reply[3])) return Verdict::bad_data;
    decode_frequency(&reply[3], picture);
    return Verdict::valid;
}

// An empty channel reads as frequency 0; a damaged digit must not pass for it or for a channel.
Verdict decode_memory_reply(const uint8_t* reply, ReceiverPicture& picture) {
    // The frequency starts one byte later than in the plain frequency reply, because a sub-command
    // follows the command code. A good reply replaces the picture's current frequency with the
    // channel's.
    if (!frequency_bytes_good(&reply[4])) return Verdict::bad_data;
    decode_frequency(&reply[4], picture);
    return Verdict::valid;
}

Verdict decode_mode_reply(const uint8_t* reply, ReceiverPicture& picture) {
    for (const auto& entry : MODULATION_CODES) {
        if (entry.code != reply[3]) continue;
        picture.modulation = entry.modulation;
        return Verdict::valid;
    }
    return Verdict::unknown_value;
}

Verdict decode_status_reply(const uint8_t* reply, ReceiverPicture& picture) {
    const uint8_t first = reply[4];
    const uint8_t second = reply[5];
    // An unknown identity counts as native, just as in read_status when it picks the length. The
    // emulation reply has 8 bytes, so reply[7] would be its closing FD, not decoder bits;
    // remote_control and scan_mode then keep their earlier values.
    const bool native = picture.identity != Identity::emulation;
    if (native) picture.remote_control = (first & 0x01) != 0;
    picture.dtmf_pending = (first & 0x02) != 0;
    picture.dtmf_overrun = (first & 0x04) != 0;
    picture.squelch_status = (first & 0x10) != 0;
    picture.ctcss_active = (first & 0x20) != 0;
    picture.nrz_active = (first & 0x40) != 0;
    picture.tape_control = (second & 0x01) != 0;
    picture.speaker_control = (second & 0x02) != 0;
    picture.audio_status = (second & 0x10) != 0;
    if (native) {
        picture.scan_mode = (second & 0x40) != 0;
        const uint8_t decoder = reply[7] & 0x07;
        if (decoder == setting::DCS_DECODER) picture.decoder = DataDecoder::dcs;
        if (decoder == setting::LTR_DECODER) picture.decoder = DataDecoder::ltr;
    }
    return Verdict::valid;
}

Verdict decode_signal_reply(const uint8_t* reply, ReceiverPicture& picture) {
    char* signal = picture.signal_strength;
    // Three BCD digits come from one low nibble and the whole next byte: 00 95 gives "095", kept
    // as -95 and shown as "95". A nibble above 9 becomes a character from ':' to '?', which the
    // digit test catches.
    signal[0] = static_cast<char>('0' + (reply[4] & 0x0F));
    signal[1] = static_cast<char>('0' + (reply[5] >> 4));
    signal[2] = static_cast<char>('0' + (reply[5] & 0x0F));
    signal[3] = '\0';
    const bool digits = signal[0] <= '9' && signal[1] <= '9' && signal[2] <= '9';
    if (digits)
        picture.signal_dbm = static_cast<int16_t>(
            -((signal[0] - '0') * 100 + (signal[1] - '0') * 10 + (signal[2] - '0')));
    else
        picture.signal_dbm.reset();
    const bool valid =
        (signal[0] == '0' || signal[0] == '1') && signal[1] <= '9' && signal[2] <= '9';
    // The text and signal_dbm are already set at this point, so a rejected "200" stays in the
    // picture, with -200, until a later reply replaces it.
    if (!valid) return Verdict::bad_data;
    if (signal[0] == '0') {
        signal[0] = signal[1];
        signal[1] = signal[2];
        signal[2] = '\0';
    }
    return Verdict::valid;
}

} // namespace

bool frequency_out_of_range(int64_t freq) {
    return freq < 25'000'000 || (freq > 520'000'000 && freq < 760'000'000) ||
           (freq > 823'995'000 && freq < 849'000'000) ||
           (freq > 868'995'000 && freq < 894'000'000) || freq > 1'300'000'000;
}

bool frequency_on_raster(int64_t freq) {
    // 146,512,500 passes only as 11,721 steps of 12.5 kHz, and 146,520,000 only as 29,304 steps of
    // 5 kHz.
    return freq % 5'000 == 0 || freq % 12'500 == 0;
}

bool frequency_blocked(int64_t freq) {
    return frequency_out_of_range(freq) || !frequency_on_raster(freq);
}

CommandResult write_frequency(Receiver& rx, int32_t freq) {
    if (frequency_blocked(freq)) return CommandResult::invalid;
    uint8_t body[1 + FREQUENCY_BYTES] = {command_code::WRITE_FREQUENCY};
    pack_frequency(freq, &body[1]);
    const CommandResult result = acknowledged_command(rx, body, sizeof body);
    // After any other result the earlier written frequency and its count stand. Writing the same
    // frequency again still raises the count.
    if (result == CommandResult::acknowledged) {
        rx.picture.frequency_written_hz = static_cast<uint32_t>(freq);
        ++rx.picture.frequency_writes;
    }
    return result;
}

CommandResult read_frequency(Receiver& rx) {
    static constexpr uint8_t body[] = {command_code::READ_FREQUENCY};
    // With separate counters, three refusals and three damaged replies can pass without ending the
    // query; a seventh failure fills one of them.
    return data_query(rx, body, sizeof body, FREQUENCY_REPLY, decode_frequency_reply,
                      CommandResult::refused, AttemptCounters::apart);
}

CommandResult read_memory(Receiver& rx, int16_t ml) {
    // Outside 0 to 99 the channel byte would not be BCD, and -1 would even be the end mark.
    if (ml < 0 || ml > 99) return CommandResult::invalid;
    const uint8_t channel = static_cast<uint8_t>((ml / 10) << 4 | ml % 10);
    const uint8_t body[] = {command_code::VENDOR, sub_command::MEMORY, channel};
    return data_query(rx, body, sizeof body, MEMORY_REPLY, decode_memory_reply,
                      CommandResult::refused);
}

CommandResult read_mode(Receiver& rx) {
    static constexpr uint8_t body[] = {command_code::READ_MODE};
    return data_query(rx, body, sizeof body, MODE_REPLY, decode_mode_reply, CommandResult::refused);
}

CommandResult read_status(Receiver& rx) {
    const int length =
        rx.picture.identity == Identity::emulation ? STATUS_REPLY_EMULATION : STATUS_REPLY_NATIVE;
    return vendor_query(rx, sub_command::STATUS, length, decode_status_reply,
                        CommandResult::refused);
}

CommandResult read_signal_strength(Receiver& rx) {
    static constexpr uint8_t body[] = {command_code::READ_LEVEL, sub_command::SIGNAL_STRENGTH};
    return data_query(rx, body, sizeof body, SIGNAL_REPLY, decode_signal_reply,
                      CommandResult::refused);
}

CommandResult check_cellular(Receiver& rx) {
    // 870 MHz lies in the excluded stretch between 868.995 and 894 MHz, so write_frequency answers
    // invalid before any frame is sent.
    return write_frequency(rx, CELLULAR_PROBE_HZ);
}

} // namespace telvyra
