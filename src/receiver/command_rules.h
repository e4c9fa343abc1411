// What every command operation shares: the frame template and the two attempt rules.
#pragma once
#include <cstdint>

#include "receiver/command_codes.h"
#include "receiver/receiver.h"
#include "receiver/results.h"

namespace telvyra {

constexpr int MAX_ATTEMPTS = 4; // every command allows four attempts against refusals and bad data

// The replies carry their body from this byte on: E0, the receiver's address, then the body.
constexpr int REPLY_BODY = 2;

// Loads FE FE, the receiver's address, E0, the body and FD into the link, with the reply it
// wants: reply_length bytes from the receiver's address, a data reply repeating the command code
// and its sub-command.
void load_command_frame(Receiver& rx, const uint8_t* body, int length, int reply_length);

// The acknowledged command: up to four attempts; acknowledged on FB, refused after the fourth
// FA, invalid on any other reply, link_failed when the link has failed.
CommandResult acknowledged_command(Receiver& rx, const uint8_t* body, int length);

// The receiver's own command set, code 7F: a sub-command and at most one data byte.
CommandResult vendor_command(Receiver& rx, uint8_t sub_command);
CommandResult vendor_command(Receiver& rx, uint8_t sub_command, uint8_t data);

// One exchange of a data query: link_failed when the link has failed, refused when the reply
// is a refusal, else valid with the reply in the link.
CommandResult query_exchange(Receiver& rx, const uint8_t* body, int length, int reply_length);

// Reads one complete reply (E0 through FD) into the picture.
using ReplyDecoder = Verdict (*)(const uint8_t* reply, ReceiverPicture& picture);

// Whether refusals and bad data are counted together or each on a counter of its own.
enum class AttemptCounters { shared, apart };

// The data query: up to four failed attempts on a counter (one counter for refusals and bad
// data, or one each). When a counter reaches four: refused, or bad_data_result when that
// failure was bad data.
CommandResult data_query(Receiver& rx, const uint8_t* body, int length, int reply_length,
                         ReplyDecoder decode, CommandResult bad_data_result,
                         AttemptCounters counters = AttemptCounters::shared);

// The data query of a vendor sub-command without data.
CommandResult vendor_query(Receiver& rx, uint8_t sub_command, int reply_length, ReplyDecoder decode,
                           CommandResult bad_data_result);

} // namespace telvyra
