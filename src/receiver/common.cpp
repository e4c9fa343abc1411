#include "receiver/common.h"

#include "link/comm_loop.h"
#include "link/result_codes.h"
#include "receiver/command_rules.h"
#include "receiver/frequency_text.h"
#include "receiver/identity.h"
#include "receiver/receiver_state.h"

namespace telvyra {

namespace {

constexpr int32_t CELLULAR_PROBE_HZ = 870'000'000;

// The reply lengths, E0 through FD.
constexpr int16_t FREQUENCY_REPLY = 9;
constexpr int16_t MEMORY_REPLY = 13;
constexpr int16_t MODE_REPLY = 5;
constexpr int16_t STATUS_REPLY_NATIVE = 9;
constexpr int16_t STATUS_REPLY_EMULATION = 8;
constexpr int16_t SIGNAL_REPLY = 7;

// A wrong digit anywhere, the 1 Hz and 10 Hz byte included, would make n_frequency wrong.
int16_t decode_frequency_reply() {
    if (!bcd_digits_valid(&response[3], FREQUENCY_BYTES)) return DECODE_BAD_DATA;
    decode_frequency(&response[3]);
    return RESULT_VALID;
}

// An empty channel reads as frequency 0; a damaged digit must not pass for it or for a channel.
int16_t decode_memory_reply() {
    if (!bcd_digits_valid(&response[4], FREQUENCY_BYTES)) return DECODE_BAD_DATA;
    decode_frequency(&response[4]);
    return RESULT_VALID;
}

int16_t decode_mode_reply() {
    switch (response[3]) {
    case 0x02:
        mode = MODE_AM;
        return RESULT_VALID;
    case 0x05:
        mode = MODE_NARROW_FM;
        return RESULT_VALID;
    case 0x06:
        mode = MODE_WIDE_FM;
        return RESULT_VALID;
    default:
        return RESULT_INVALID;
    }
}

int16_t decode_status_reply() {
    const uint8_t first = response[4];
    const uint8_t second = response[5];
    const bool native = device != DEVICE_EMULATION;
    if (native) volume_squelch_control_status = first & 0x01;
    dtmf_pending = first & 0x02;
    squelch_status = first & 0x10;
    ctcss_active = first & 0x20;
    nrz_active = first & 0x40;
    tape_control = second & 0x01;
    speaker_control = second & 0x02;
    audio_status = second & 0x10;
    if (native) {
        scan_mode = second & 0x40;
        const uint8_t decoder = response[7] & 0x07;
        if (decoder == 0x00) nrz_mode = NRZ_DCS;
        if (decoder == 0x01) nrz_mode = NRZ_LTR;
    }
    return RESULT_VALID;
}

int16_t decode_signal_reply() {
    signal[0] = static_cast<char>('0' + (response[4] & 0x0F));
    signal[1] = static_cast<char>('0' + (response[5] >> 4));
    signal[2] = static_cast<char>('0' + (response[5] & 0x0F));
    signal[3] = '\0';
    const bool valid =
        (signal[0] == '0' || signal[0] == '1') && signal[1] <= '9' && signal[2] <= '9';
    if (!valid) return DECODE_BAD_DATA;
    if (signal[0] == '0') {
        signal[0] = signal[1];
        signal[1] = signal[2];
        signal[2] = '\0';
    }
    return RESULT_VALID;
}

} // namespace

bool frequency_out_of_range(int64_t freq) {
    return freq < 25'000'000 || (freq > 520'000'000 && freq < 760'000'000) ||
           (freq > 823'995'000 && freq < 849'000'000) ||
           (freq > 868'995'000 && freq < 894'000'000) || freq > 1'300'000'000;
}

bool frequency_on_raster(int64_t freq) {
    return freq % 5'000 == 0 || freq % 12'500 == 0;
}

bool frequency_blocked(int64_t freq) {
    return frequency_out_of_range(freq) || !frequency_on_raster(freq);
}

int16_t Write_frequency(int32_t freq) {
    if (frequency_blocked(freq)) return RESULT_INVALID;
    uint8_t body[1 + FREQUENCY_BYTES] = {0x05};
    pack_frequency(freq, &body[1]);
    return acknowledged_command(body, sizeof body);
}

int16_t Read_frequency() {
    static constexpr uint8_t body[] = {0x03};
    return data_query(body, sizeof body, FREQUENCY_REPLY, decode_frequency_reply, RESULT_REFUSED,
                      AttemptCounters::apart);
}

int16_t Read_memory(int16_t ml) {
    // Outside 0 to 99 the channel byte would not be BCD, and -1 would even be the end mark.
    if (ml < 0 || ml > 99) return RESULT_INVALID;
    const uint8_t channel = static_cast<uint8_t>((ml / 10) << 4 | ml % 10);
    const uint8_t body[] = {VENDOR_CODE, 0x19, channel};
    return data_query(body, sizeof body, MEMORY_REPLY, decode_memory_reply, RESULT_REFUSED);
}

int16_t Read_mode() {
    static constexpr uint8_t body[] = {0x04};
    return data_query(body, sizeof body, MODE_REPLY, decode_mode_reply, RESULT_REFUSED);
}

int16_t Read_status() {
    const int16_t length =
        device == DEVICE_EMULATION ? STATUS_REPLY_EMULATION : STATUS_REPLY_NATIVE;
    const int16_t result = vendor_query(0x05, length, decode_status_reply, RESULT_REFUSED);
    return result == RESULT_VALID ? 0 : result;
}

int16_t Read_signal_strength() {
    static constexpr uint8_t body[] = {0x15, 0x02};
    return data_query(body, sizeof body, SIGNAL_REPLY, decode_signal_reply, RESULT_REFUSED);
}

int16_t Check_cellular() {
    return Write_frequency(CELLULAR_PROBE_HZ);
}

} // namespace telvyra
