#include "receiver/command_rules.h"

#include "link/comm_loop.h"
#include "link/result_codes.h"
#include "link/send_command.h"
#include "link/timeout.h"
#include "receiver/identity.h"

namespace telvyra {

void write_frame(const uint8_t* body, int length) {
    int n = 0;
    command[n++] = 0xFE;
    command[n++] = 0xFE;
    command[n++] = static_cast<uint8_t>(address & 0xFF);
    command[n++] = 0xE0;
    for (int i = 0; i < length; ++i)
        command[n++] = body[i];
    command[n++] = 0xFD;
    command[n] = FRAME_END_MARK;
}

int16_t acknowledged_command(const uint8_t* body, int length) {
    for (int attempts = 0;;) {
        write_frame(body, length);
        expected = 4;
        Send_command();
        if (count >= 5) return RESULT_TIMEOUT;
        if (response[2] == REPLY_ACK) return RESULT_OK;
        if (response[2] != REPLY_REFUSED) return RESULT_INVALID;
        if (++attempts >= MAX_ATTEMPTS) return RESULT_REFUSED;
    }
}

int16_t query_exchange(const uint8_t* body, int length, int16_t reply_length) {
    write_frame(body, length);
    expected = reply_length;
    Send_command();
    if (count >= 5) return RESULT_TIMEOUT;
    if (response[2] == REPLY_REFUSED) return RESULT_REFUSED;
    return RESULT_VALID;
}

int16_t data_query(const uint8_t* body, int length, int16_t reply_length, ReplyDecoder decode,
                   int16_t bad_data_result, AttemptCounters counters) {
    int attempts[2] = {0, 0};
    int& refusals = attempts[0];
    int& bad_data = counters == AttemptCounters::apart ? attempts[1] : attempts[0];
    for (;;) {
        const int16_t exchange = query_exchange(body, length, reply_length);
        if (exchange == RESULT_TIMEOUT) return RESULT_TIMEOUT;
        if (exchange == RESULT_REFUSED) {
            if (++refusals >= MAX_ATTEMPTS) return RESULT_REFUSED;
            continue;
        }
        const int16_t decoded = decode();
        if (decoded != DECODE_BAD_DATA) return decoded;
        if (++bad_data >= MAX_ATTEMPTS) return bad_data_result;
    }
}

int16_t vendor_command(uint8_t sub_command) {
    const uint8_t body[] = {VENDOR_CODE, sub_command};
    return acknowledged_command(body, sizeof body);
}

int16_t vendor_command(uint8_t sub_command, uint8_t data) {
    const uint8_t body[] = {VENDOR_CODE, sub_command, data};
    return acknowledged_command(body, sizeof body);
}

int16_t vendor_query(uint8_t sub_command, int16_t reply_length, ReplyDecoder decode,
                     int16_t bad_data_result) {
    const uint8_t body[] = {VENDOR_CODE, sub_command};
    return data_query(body, sizeof body, reply_length, decode, bad_data_result);
}

} // namespace telvyra
