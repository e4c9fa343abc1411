// The completion rule of the wait loop: which byte sequences end an attempt with a reply.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "link/comm_loop.h"
#include "link/result_codes.h"
#include "platform_doubles.h"
#include "scripted_peer.h"

using namespace telvyra;
using namespace telvyra::test;

namespace {

// Takes its left side by value, so kEcho + kAck builds a new sequence and leaves both constants as
// they were.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes zeros(size_t n) {
    return Bytes(n, 0x00);
}

// expected_length and held count the bytes after the preamble, up to and including the end mark
// FD: FE FE E0 80 FB FD is six bytes on the line and 4 in both fields.
struct CompletionCase {
    const char* name;
    int16_t expected_length;
    Bytes line;
    int16_t result;
    int16_t held = 0;       // rxhp of a completed reply
    uint8_t first_body = 0; // response[2] of a completed reply
};

void PrintTo(const CompletionCase& c, std::ostream* os) {
    *os << c.name;
}

// These sequences must stay above kCases: objects at namespace scope in one file are initialised
// in the order of their definition, and the table copies them.
const Bytes kAck = hex("FE FE E0 80 FB FD");
const Bytes kEcho = hex("FE FE 80 E0 7F 0A FD");
const Bytes kIdentity = hex("FE FE E0 80 7F 09 54 4C 56 02 10 FD");

// A refusal (FA) ends the attempt whether 4 or 10 bytes are wanted, while an acknowledgement (FB)
// does so only for 4. The overlong rows put FD at byte 301, beyond the 256 that rxhp may reach.
const CompletionCase kCases[] = {
    {"AckCompletesASetCommand", 4, kAck, RESULT_VALID, 4, 0xFB},
    {"RefusalCompletesASetCommand", 4, hex("FE FE E0 80 FA FD"), RESULT_VALID, 4, 0xFA},
    {"RefusalCompletesAQuery", 10, hex("FE FE E0 80 FA FD"), RESULT_VALID, 4, 0xFA},
    {"AckDoesNotCompleteAQuery", 10, kAck, RESULT_TIMEOUT},
    {"ReplyOfTheExpectedLength", 10, kIdentity, RESULT_VALID, 10, 0x7F},
    {"ShortReplyNeverCompletes", 10, hex("FE FE E0 80 7F 09 54 4C 56 02 FD"), RESULT_TIMEOUT},
    {"EchoThenAck", 4, kEcho + kAck, RESULT_VALID, 4, 0xFB},
    {"EchoAloneNeverCompletes", 4, kEcho, RESULT_TIMEOUT},
    {"NoiseBeforeThePreamble", 4, hex("00 13") + kAck, RESULT_VALID, 4, 0xFB},
    {"ThirdPreambleByte", 4, hex("FE") + kAck, RESULT_VALID, 4, 0xFB},
    {"NoPreambleAtTheStart", 4, hex("E0 80 FB FD"), RESULT_VALID, 4, 0xFB},
    {"AddressedElsewhere", 4, hex("FE FE E1 80 FB FD"), RESULT_TIMEOUT},
    {"PreambleInsideAFrameRestartsIt", 4, hex("FE FE E0 80 7F") + kAck, RESULT_VALID, 4, 0xFB},
    {"FrameBrokenByAPreamble", 4, hex("FE FE E0 80 FE FB FD"), RESULT_TIMEOUT},
    // More than the buffer holds: nothing is stored beyond it, and a preamble still restarts.
    {"LongNoiseThenReply", 4, zeros(300) + kAck, RESULT_VALID, 4, 0xFB},
    {"OverlongFrameLosesItsEnd", 4, hex("E0") + zeros(299) + hex("FD"), RESULT_TIMEOUT},
    {"OverlongFrameThenReply", 4, hex("E0") + zeros(299) + hex("FD") + kAck, RESULT_VALID, 4, 0xFB},
};

class Completion : public ::testing::TestWithParam<CompletionCase> {
  protected:
    void SetUp() override {
        reset_link();
        manual_clock_set_idle_step_ms(0.1); // room for 300 bytes within one attempt
        command[0] = FRAME_END_MARK;        // nothing to send
    }
};

TEST_P(Completion, EndsTheAttemptOnlyOnAReplyOfTheWantedKind) {
    const CompletionCase& c = GetParam();
    serial_double_to_program(c.line.data(), c.line.size());
    expected = c.expected_length;
    EXPECT_EQ(comm_loop(), c.result);
    // Holds after a time-out too: long noise must not push the count past 256.
    EXPECT_LE(rxhp, 256);
    if (c.result == RESULT_VALID) {
        EXPECT_EQ(rxhp, c.held);
        // The preamble is not kept, so a completed reply starts at E0 and its body at index 2.
        EXPECT_EQ(response[0], 0xE0);
        EXPECT_EQ(response[2], c.first_body);
        EXPECT_EQ(response[rxhp - 1], 0xFD);
    } else {
        // Four ticks show that the clock ended the attempt; a wrong frame does not cut the wait
        // short.
        EXPECT_EQ(timer_stop - timer_start, 4) << "the attempt ran its full time";
    }
}

INSTANTIATE_TEST_SUITE_P(Sequences, Completion, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
