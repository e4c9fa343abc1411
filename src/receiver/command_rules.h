// What every command operation shares: the frame template and the two attempt rules.
#pragma once
#include <cstdint>

namespace telvyra {

constexpr int MAX_ATTEMPTS = 4; // every command allows four attempts against refusals and bad data

constexpr uint8_t REPLY_ACK = 0xFB;
constexpr uint8_t REPLY_REFUSED = 0xFA;

// Writes FE FE, the low byte of address, E0, the body, FD and the end mark into command.
void write_frame(const uint8_t* body, int length);

// The acknowledged command: up to four attempts; RESULT_OK on FB, RESULT_REFUSED after the
// fourth FA, RESULT_INVALID on any other reply, RESULT_TIMEOUT when the link has failed.
int16_t acknowledged_command(const uint8_t* body, int length);

// The receiver's own command set, code 7F: a sub-command and at most one data byte.
constexpr uint8_t VENDOR_CODE = 0x7F;
int16_t vendor_command(uint8_t sub_command);
int16_t vendor_command(uint8_t sub_command, uint8_t data);

// One exchange of a data query: frame written, expected set, Send_command run. RESULT_TIMEOUT
// when the link has failed, RESULT_REFUSED when the reply is a refusal, else RESULT_VALID with
// the reply in response.
int16_t query_exchange(const uint8_t* body, int length, int16_t reply_length);

// What a query's decoder says of one reply: DECODE_BAD_DATA counts an attempt and asks again;
// any other value is the query's result at once.
constexpr int16_t DECODE_BAD_DATA = 0;
using ReplyDecoder = int16_t (*)();

// Whether refusals and bad data are counted together or each on a counter of its own.
enum class AttemptCounters { shared, apart };

// The data query: up to four failed attempts on a counter (one counter for refusals and bad
// data, or one each). When a counter reaches four: RESULT_REFUSED, or bad_data_result when that
// failure was bad data.
int16_t data_query(const uint8_t* body, int length, int16_t reply_length, ReplyDecoder decode,
                   int16_t bad_data_result, AttemptCounters counters = AttemptCounters::shared);

// The data query of a vendor sub-command without data.
int16_t vendor_query(uint8_t sub_command, int16_t reply_length, ReplyDecoder decode,
                     int16_t bad_data_result);

} // namespace telvyra
