// The frame template and the attempt rules of the receiver's commands.
#include "receiver/command_rules.h"

#include "line/frame_bytes.h"

namespace telvyra {

namespace {

using frame_byte::END_OF_FRAME;
using frame_byte::PREAMBLE;
using frame_byte::PROGRAM_ADDRESS;

// The command codes whose data replies repeat the sub-command after the code: the receiver's own
// command set (7F) and read level (15, sub-command 02). The others (03, 04) start their data
// right after the code.
constexpr uint8_t CODES_WITH_SUB_COMMAND[] = {command_code::VENDOR, command_code::READ_LEVEL};

// A reply comes from the receiver the frame went to; a data reply repeats the frame's command
// code and sub-command, so a late reply to another command cannot pass for this one's.
WantedReply wanted_reply(const Receiver& rx, const uint8_t* body, int length, int reply_length) {
    WantedReply wanted{reply_length, rx.address};
    if (length < 1) return wanted;
    wanted.echoed[wanted.echoed_count++] = body[0];
    // A body of 7F 14 expects both bytes back, a body of 03 only the code. The length test keeps a
    // one-byte body from being read past its end.
    for (const uint8_t code : CODES_WITH_SUB_COMMAND)
        if (body[0] == code && length >= 2) wanted.echoed[wanted.echoed_count++] = body[1];
    return wanted;
}

CommandResult verdict_result(Verdict verdict) {
    switch (verdict) {
    case Verdict::valid:
        return CommandResult::valid;
    case Verdict::unknown_value:
        return CommandResult::invalid;
    case Verdict::no_digit:
        return CommandResult::no_digit;
    case Verdict::bad_data:
        break;
    }
    return CommandResult::invalid;
}

} // namespace

// Wraps the body in two preambles, the receiver's address, the program's address and the end byte:
// a body of two bytes makes a frame of seven.
void load_command_frame(Receiver& rx, const uint8_t* body, int length, int reply_length) {
    uint8_t frame[Link::FRAME_BUFFER_SIZE];
    int n = 0;
    frame[n++] = PREAMBLE;
    frame[n++] = PREAMBLE;
    frame[n++] = rx.address;
    frame[n++] = PROGRAM_ADDRESS;
    // The bound keeps room for the end byte whatever the length; a body too long for the buffer is
    // cut.
    for (int i = 0; i < length && n < Link::FRAME_BUFFER_SIZE - 2; ++i)
        frame[n++] = body[i];
    frame[n++] = END_OF_FRAME;
    rx.link.load_frame(frame, n, wanted_reply(rx, body, length, reply_length));
}

// Only a refusal is tried again, up to MAX_ATTEMPTS exchanges in all. A failed link or any other
// answer ends the command at once.
CommandResult acknowledged_command(Receiver& rx, const uint8_t* body, int length) {
    for (int attempts = 0;;) {
        // The frame is loaded afresh for each attempt, together with the reply it waits for.
        load_command_frame(rx, body, length, Link::ACK_LENGTH);
        rx.link.exchange();
        // Checked before the answer is looked at, since a failed exchange has no reply to judge.
        if (rx.link.failed()) return CommandResult::link_failed;
        const uint8_t answer = rx.link.reply_byte(REPLY_BODY);
        if (answer == frame_byte::ACK) return CommandResult::acknowledged;
        if (answer != frame_byte::REFUSAL) return CommandResult::invalid;
        if (++attempts >= MAX_ATTEMPTS) return CommandResult::refused;
    }
}

// Makes a single exchange and leaves repeating to data_query(). Here valid means only that a reply
// came and was not a refusal; its data is still unchecked.
CommandResult query_exchange(Receiver& rx, const uint8_t* body, int length, int reply_length) {
    load_command_frame(rx, body, length, reply_length);
    rx.link.exchange();
    if (rx.link.failed()) return CommandResult::link_failed;
    if (rx.link.reply_byte(REPLY_BODY) == frame_byte::REFUSAL) return CommandResult::refused;
    return CommandResult::valid;
}

CommandResult data_query(Receiver& rx, const uint8_t* body, int length, int reply_length,
                         ReplyDecoder decode, CommandResult bad_data_result,
                         AttemptCounters counters) {
    int attempts[2] = {0, 0};
    int& refusals = attempts[0];
    // Unless the counters are apart, both names refer to the same number, so refusals and bad
    // replies add up. With a limit of 3, two refusals and one bad reply would end a shared count,
    // but not separate ones.
    int& bad_data = counters == AttemptCounters::apart ? attempts[1] : attempts[0];
    for (;;) {
        const CommandResult exchange = query_exchange(rx, body, length, reply_length);
        if (exchange == CommandResult::link_failed) return exchange;
        if (exchange == CommandResult::refused) {
            if (++refusals >= MAX_ATTEMPTS) return CommandResult::refused;
            continue;
        }
        // The decoder writes directly into the picture, so what it stored from a rejected reply
        // stays there while the query is repeated.
        const Verdict verdict = decode(rx.link.reply(), rx.picture);
        // Only bad data is worth another exchange; an unknown value or a missing digit is a final
        // answer.
        if (verdict != Verdict::bad_data) return verdict_result(verdict);
        // The caller chooses how lasting bad data is reported: the volume and squelch queries pass
        // refused, so for them it looks the same as a refusing receiver.
        if (++bad_data >= MAX_ATTEMPTS) return bad_data_result;
    }
}

CommandResult vendor_command(Receiver& rx, uint8_t sub_command) {
    const uint8_t body[] = {command_code::VENDOR, sub_command};
    return acknowledged_command(rx, body, sizeof body);
}

CommandResult vendor_command(Receiver& rx, uint8_t sub_command, uint8_t data) {
    const uint8_t body[] = {command_code::VENDOR, sub_command, data};
    return acknowledged_command(rx, body, sizeof body);
}

CommandResult vendor_query(Receiver& rx, uint8_t sub_command, int reply_length, ReplyDecoder decode,
                           CommandResult bad_data_result) {
    // The decoder is handed the whole reply, not just its data, which is why decode_setting() in
    // the audio commands finds its byte at index 4.
    const uint8_t body[] = {command_code::VENDOR, sub_command};
    return data_query(rx, body, sizeof body, reply_length, decode, bad_data_result);
}

} // namespace telvyra
