// The command set as a table, and the checks of frames and replies built on it.
#include "line_protocol.h"

#include <cstdio>
#include <cstring>

#include "receiver/common.h"
#include "receiver/switch_guard.h"

namespace telvyra::fuzz {

namespace {

// The data a command carries after its code (and sub-command).
enum class Data { none, flag, level, frequency, mode, switch_guard };
// What its reply carries.
enum class Reply {
    // The bare acknowledgement FB, with no data and no echoed code; the other kinds echo the
    // command and carry data of their own.
    ack,
    frequency,
    mode,
    signal,
    status,
    ctcss,
    dcs,
    dtmf,
    identity,
    ltr,
    level,
    memory
};

// One row of the table. A body matches when its first byte is code, its second is sub (if the row
// has one) and the bytes left over fit data exactly; reply then settles the length and form of the
// answer.
struct Command {
    uint8_t code;
    int sub; // the sub-command, or for code 15 its one data byte; -1: none
    Data data;
    Reply reply;
};

// No byte equals -1, so it cannot be mistaken for a sub-command; sub is an int to leave room for
// it.
constexpr int NO_SUB = -1;
constexpr uint8_t VENDOR = 0x7F;

// clang-format off
constexpr Command COMMANDS[] = {
    {0x03, NO_SUB, Data::none, Reply::frequency},   {0x04, NO_SUB, Data::none, Reply::mode},
    {0x05, NO_SUB, Data::frequency, Reply::ack},    {0x06, NO_SUB, Data::mode, Reply::ack},
    {0x15, 0x02, Data::none, Reply::signal},
    {VENDOR, 0x03, Data::none, Reply::ack},         {VENDOR, 0x04, Data::none, Reply::ack},
    {VENDOR, 0x05, Data::none, Reply::status},      {VENDOR, 0x06, Data::none, Reply::ctcss},
    {VENDOR, 0x07, Data::none, Reply::dcs},         {VENDOR, 0x08, Data::none, Reply::dtmf},
    {VENDOR, 0x09, Data::none, Reply::identity},    {VENDOR, 0x0A, Data::none, Reply::ack},
    {VENDOR, 0x0B, Data::none, Reply::ack},         {VENDOR, 0x11, Data::flag, Reply::ack},
    {VENDOR, 0x12, Data::none, Reply::ltr},         {VENDOR, 0x13, Data::flag, Reply::ack},
    {VENDOR, 0x14, Data::none, Reply::level},       {VENDOR, 0x15, Data::level, Reply::ack},
    {VENDOR, 0x16, Data::none, Reply::level},       {VENDOR, 0x17, Data::level, Reply::ack},
    {VENDOR, 0x18, Data::flag, Reply::ack},         {VENDOR, 0x19, Data::level, Reply::memory},
    {VENDOR, 0xD2, Data::switch_guard, Reply::ack}, {VENDOR, 0xD3, Data::none, Reply::ack},
};
// clang-format on

bool bcd(uint8_t byte) {
    // Each nibble must be a decimal digit: 0x47 passes, 0x4A fails on its low nibble.
    return (byte >> 4) <= 9 && (byte & 0x0F) <= 9;
}
bool all_bcd(const uint8_t* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        if (!bcd(bytes[i])) return false;
    return true;
}
// The same three bytes count in a mode command, a mode reply and a stored channel, so a change
// here moves all three checks.
bool is_mode(uint8_t byte) {
    return byte == 0x02 || byte == 0x05 || byte == 0x06;
}

// The count is tested before any byte is read, so an empty rest is never dereferenced. It must
// match exactly: surplus bytes fail as missing ones do.
bool data_fits(Data data, const uint8_t* bytes, std::size_t count) {
    switch (data) {
    case Data::none:
        return count == 0;
    case Data::flag:
        return count == 1 && bytes[0] <= 0x01;
    case Data::level:
        return count == 1 && bcd(bytes[0]);
    case Data::frequency:
        return count == 5 && all_bcd(bytes, 5);
    case Data::mode:
        return count == 1 && is_mode(bytes[0]);
    case Data::switch_guard:
        // The guard bytes in full, then one flag byte of 0 or 1. The length comes from sizeof, so
        // SWITCH_GUARD has to stay an array.
        return count == sizeof SWITCH_GUARD + 1 &&
               std::memcmp(bytes, SWITCH_GUARD, sizeof SWITCH_GUARD) == 0 &&
               bytes[sizeof SWITCH_GUARD] <= 0x01;
    }
    return false;
}

// Returns a row of the static table, valid for the whole run, or nullptr. A row that does not fit
// only moves the search on, since many rows share the code 7F and differ in sub.
const Command* command_for(const uint8_t* body, std::size_t length) {
    if (length == 0) return nullptr;
    for (const Command& c : COMMANDS) {
        if (c.code != body[0]) continue;
        // The bytes before the data. For 7F 15 40 head is 2, which leaves the one byte 40 as a
        // level; for 03 head is 1 and nothing is left.
        const std::size_t head = c.sub == NO_SUB ? 1 : 2;
        // The length is tested before body[1] is read, so a lone 7F matches no row.
        if (head == 2 && (length < 2 || body[1] != c.sub)) continue;
        if (length >= head && data_fits(c.data, body + head, length - head)) return &c;
    }
    return nullptr;
}

// Counted without the two preambles: a frequency reply is E0, 80, 03, five digit bytes and FD,
// which makes 9.
int reply_length(Reply reply, bool emulation) {
    switch (reply) {
    case Reply::ack:
        return 4;
    case Reply::frequency:
        return 9;
    case Reply::mode:
        return 5;
    case Reply::signal:
        return 7;
    case Reply::status:
        return emulation ? 8 : 9;
    case Reply::ctcss:
        return 7;
    case Reply::dcs:
        return 7;
    case Reply::dtmf:
        return 6;
    case Reply::identity:
        return 10;
    case Reply::ltr:
        return 11;
    case Reply::level:
        return 6;
    case Reply::memory:
        return 13;
    }
    return 0;
}

bool dtmf_code(uint8_t byte) {
    return byte <= 0x09 || (byte >= 0x10 && byte <= 0x15) || byte == 0x99;
}

// The data of a reply, r counted as the program holds it: r[0] is E0, r[2] the echoed code.
const char* data_problem(Reply reply, const uint8_t* r, bool emulation) {
    // Reads fixed offsets with no length check, so the caller must have compared the length with
    // reply_length first. Data starts at r[3] after a plain code and at r[4] after a sub-command.
    switch (reply) {
    case Reply::ack:
        return nullptr;
    case Reply::frequency:
        return all_bcd(r + 3, 5) ? nullptr : "frequency digits not BCD";
    case Reply::mode:
        return is_mode(r[3]) ? nullptr : "unknown mode byte";
    case Reply::signal:
        // The hundreds stand alone in r[4]: 01 99 is 199, while 02 00 is refused.
        return r[4] <= 1 && bcd(r[5]) ? nullptr : "signal not 0 to 199 in BCD";
    case Reply::status:
        return nullptr; // bit fields
    case Reply::ctcss:
        return all_bcd(r + 4, 2) ? nullptr : "tone digits not BCD";
    case Reply::dcs:
        // Three digits in two bytes, the first below ten: 07 54 passes, 17 54 does not.
        return r[4] <= 9 && bcd(r[5]) ? nullptr : "code digits not BCD";
    case Reply::dtmf:
        return dtmf_code(r[4]) ? nullptr : "unknown DTMF code";
    case Reply::identity:
        if (std::memcmp(r + 4, emulation ? "418" : "TLV", 3) != 0)
            return "identity of the wrong mode";
        return all_bcd(r + 7, 2) ? nullptr : "version bytes not BCD";
    case Reply::ltr:
        // r[4] and r[7] hold one digit each, the other four bytes two digits.
        return r[4] <= 9 && bcd(r[5]) && bcd(r[6]) && r[7] <= 9 && bcd(r[8]) && bcd(r[9])
                   ? nullptr
                   : "LTR digits not BCD";
    case Reply::level:
        return bcd(r[4]) ? nullptr : "level not BCD";
    case Reply::memory:
        if (!all_bcd(r + 4, 5)) return "channel frequency not BCD";
        // Zero is accepted for a stored channel only; a mode reply or a mode command with it
        // fails.
        return r[9] == 0 || is_mode(r[9]) ? nullptr : "unknown channel mode";
    }
    return nullptr;
}

} // namespace

int reply_length_for(const uint8_t* body, std::size_t length, bool emulation) {
    const Command* c = command_for(body, length);
    return c == nullptr ? 0 : reply_length(c->reply, emulation);
}

std::string program_frame_problem(const Bytes& frame) {
    // Six bytes are FE FE 80 E0, a code and FD. The fixed indexes below and the subtraction for
    // length rely on this test coming first.
    if (frame.size() < 6) return "shorter than any command";
    if (frame[0] != PREAMBLE || frame[1] != PREAMBLE) return "no preamble";
    if (frame[2] != RECEIVER || frame[3] != PROGRAM) return "not from the program to the receiver";
    if (frame.back() != END_OF_FRAME) return "no end of frame";
    const uint8_t* body = frame.data() + 4;
    // Leaves out two preambles, two addresses and the end byte: a status query of 7 bytes has the
    // body 7F 05.
    const std::size_t length = frame.size() - 5;
    const Command* c = command_for(body, length);
    if (c == nullptr) return "not a command of the receiver's command set";
    if (c->data == Data::frequency) {
        // The lowest digits come first on the line, so the bytes are taken from the last back. 00
        // 00 50 45 01 grows as 1, 145, 14550, 1455000, 145500000 Hz. Ten digits can exceed 32
        // bits, hence int64_t.
        int64_t hertz = 0;
        for (int i = 4; i >= 0; --i)
            hertz = hertz * 100 + (body[1 + i] >> 4) * 10 + (body[1 + i] & 0x0F);
        if (frequency_blocked(hertz)) return "tunes to a frequency the band check refuses";
    }
    return {};
}

std::string reply_problem(const uint8_t* body, std::size_t length, uint8_t source,
                          const Bytes& reply, bool emulation) {
    if (reply.empty()) return {};
    // A refusal is FE FE, two addresses, FA and FD, six bytes in all.
    if (reply.size() < 6) return "shorter than a refusal";
    if (reply[0] != PREAMBLE || reply[1] != PREAMBLE) return "no preamble";
    // The addresses come back swapped: the reply goes to whichever source the frame named, not
    // always to E0.
    if (reply[2] != source || reply[3] != RECEIVER) return "not from the receiver to the sender";
    if (reply.back() != END_OF_FRAME) return "no end of frame";
    for (std::size_t i = 2; i + 1 < reply.size(); ++i)
        if (reply[i] == PREAMBLE || reply[i] == END_OF_FRAME) return "FE or FD inside the frame";
    const uint8_t* r = reply.data() + 2; // as the program holds it, from E0 on
    const std::size_t held = reply.size() - 2;
    // Tested before the command is looked up, because a refusal may answer any body and is the
    // only reply an unknown one may get.
    if (held == 4 && r[2] == REFUSAL) return {};
    const Command* c = command_for(body, length);
    if (c == nullptr) return "answers a frame that is no command with other than a refusal";
    if (held == 4 && r[2] == ACK) return c->reply == Reply::ack ? "" : "acknowledges a query";
    if (c->reply == Reply::ack) return "neither acknowledges nor refuses a command";
    // Must stay ahead of data_problem, whose fixed offsets lie within a reply only when its length
    // is right.
    if (static_cast<int>(held) != reply_length(c->reply, emulation))
        return "reply length is not the one the program waits for";
    if (r[2] != c->code || (c->sub != NO_SUB && r[3] != c->sub)) return "does not echo the command";
    const char* problem = data_problem(c->reply, r, emulation);
    // A std::string must not be built from a null pointer, so no problem becomes the empty text.
    return problem == nullptr ? "" : problem;
}

// Pairs of digits with single spaces between and none at either end; no bytes give an empty text.
// piece holds a space, two digits and the terminator.
std::string hex(const uint8_t* bytes, std::size_t length) {
    std::string out;
    char piece[4];
    for (std::size_t i = 0; i < length; ++i) {
        std::snprintf(piece, sizeof piece, i == 0 ? "%02X" : " %02X", bytes[i]);
        out += piece;
    }
    return out;
}

} // namespace telvyra::fuzz
