// The completion rule of the wait loop: which byte sequences end an attempt with a reply.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform_doubles.h"
#include "rig_test.h"
#include "scripted_peer.h"

using namespace telvyra;
using namespace telvyra::test;

namespace {

Bytes zeros(size_t n) {
    return Bytes(n, 0x00);
}

struct CompletionCase {
    const char* name;
    int expected_length;
    Bytes line;
    AttemptResult result;
    int held = 0;           // bytes held of a completed reply
    uint8_t first_body = 0; // its first body byte
};

void PrintTo(const CompletionCase& c, std::ostream* os) {
    *os << c.name;
}

const Bytes kAck = hex("FE FE E0 80 FB FD");
const Bytes kEcho = hex("FE FE 80 E0 7F 0A FD");
const Bytes kIdentity = hex("FE FE E0 80 7F 09 54 4C 56 02 10 FD");

// A reply that repeats nothing where data is asked for, or another query's code and
// sub-command: the identity query's reply length with other codes in front.
const Bytes kOtherSubCommand = hex("FE FE E0 80 7F 0A 54 4C 56 02 10 FD");
const Bytes kOtherCode = hex("FE FE E0 80 03 09 54 4C 56 02 10 FD");
const Bytes kFromAnotherDevice = hex("FE FE E0 90 7F 09 54 4C 56 02 10 FD");

const CompletionCase kCases[] = {
    {"AckCompletesASetCommand", 4, kAck, AttemptResult::reply, 4, 0xFB},
    {"RefusalCompletesASetCommand", 4, hex("FE FE E0 80 FA FD"), AttemptResult::reply, 4, 0xFA},
    {"RefusalCompletesAQuery", 10, hex("FE FE E0 80 FA FD"), AttemptResult::reply, 4, 0xFA},
    {"AckDoesNotCompleteAQuery", 10, kAck, AttemptResult::timed_out},
    {"ReplyOfTheExpectedLength", 10, kIdentity, AttemptResult::reply, 10, 0x7F},
    {"ShortReplyNeverCompletes", 10, hex("FE FE E0 80 7F 09 54 4C 56 02 FD"),
     AttemptResult::timed_out},
    {"EchoThenAck", 4, kEcho + kAck, AttemptResult::reply, 4, 0xFB},
    {"EchoAloneNeverCompletes", 4, kEcho, AttemptResult::timed_out},
    {"NoiseBeforeThePreamble", 4, hex("00 13") + kAck, AttemptResult::reply, 4, 0xFB},
    {"ThirdPreambleByte", 4, hex("FE") + kAck, AttemptResult::reply, 4, 0xFB},
    {"NoPreambleAtTheStart", 4, hex("E0 80 FB FD"), AttemptResult::reply, 4, 0xFB},
    {"AddressedElsewhere", 4, hex("FE FE E1 80 FB FD"), AttemptResult::timed_out},
    {"PreambleInsideAFrameRestartsIt", 4, hex("FE FE E0 80 7F") + kAck, AttemptResult::reply, 4,
     0xFB},
    {"FrameBrokenByAPreamble", 4, hex("FE FE E0 80 FE FB FD"), AttemptResult::timed_out},
    // More than the buffer holds: nothing is stored beyond it, and a preamble still restarts.
    {"LongNoiseThenReply", 4, zeros(300) + kAck, AttemptResult::reply, 4, 0xFB},
    {"OverlongFrameLosesItsEnd", 4, hex("E0") + zeros(299) + hex("FD"), AttemptResult::timed_out},
    {"OverlongFrameThenReply", 4, hex("E0") + zeros(299) + hex("FD") + kAck, AttemptResult::reply,
     4, 0xFB},
    // Only the receiver's reply to this very query ends it; any other frame is dropped.
    {"ReplyWithAnotherSubCommand", 10, kOtherSubCommand, AttemptResult::timed_out},
    {"ReplyWithAnotherCode", 10, kOtherCode, AttemptResult::timed_out},
    {"ReplyFromAnotherDevice", 10, kFromAnotherDevice, AttemptResult::timed_out},
    {"AckFromAnotherDevice", 4, hex("FE FE E0 90 FB FD"), AttemptResult::timed_out},
    {"RefusalFromAnotherDevice", 10, hex("FE FE E0 90 FA FD"), AttemptResult::timed_out},
    {"OtherRepliesThenTheReply", 10, kOtherSubCommand + kFromAnotherDevice + kOtherCode + kIdentity,
     AttemptResult::reply, 10, 0x7F},
    // A refusal is the four bytes E0 80 FA FD; a longer or shorter frame ending in FA FD is none.
    {"LongerFrameEndingInFA", 10, hex("FE FE E0 80 7F 09 FA FD"), AttemptResult::timed_out},
    {"ShorterFrameEndingInFA", 10, hex("FE FE E0 FA FD"), AttemptResult::timed_out},
};

// The identity query's reply: from 80, repeating 7F 09; an acknowledgement repeats nothing.
WantedReply wanted(int length) {
    if (length == Link::ACK_LENGTH) return {length, 0x80};
    return {length, 0x80, {0x7F, 0x09}, 2};
}

// Hands bytes to the line once the attempt is under way: what the line held before is dropped.
void deliver_once_started(ProgramRig& rig, const Bytes& bytes) {
    rig.idle.set_hook([&rig, bytes, sent = false]() mutable {
        if (sent) return;
        sent = true;
        rig.line.to_program(bytes.data(), bytes.size());
    });
}

class Completion : public RigParamTest<CompletionCase> {
  protected:
    void SetUp() override {
        idle().set_step_ms(0.1); // room for 300 bytes within one attempt
    }
    void TearDown() override { idle().set_hook(nullptr); }
};

TEST_P(Completion, EndsTheAttemptOnlyOnAReplyOfTheWantedKind) {
    const CompletionCase& c = GetParam();
    deliver_once_started(rig(), c.line);
    link().load_frame(nullptr, 0, wanted(c.expected_length)); // nothing to send
    EXPECT_EQ(link().attempt(), c.result);
    const int held = link().reply_length();
    EXPECT_LE(held, 256);
    if (c.result == AttemptResult::reply) {
        EXPECT_EQ(held, c.held);
        EXPECT_EQ(link().reply_byte(0), 0xE0);
        EXPECT_EQ(link().reply_byte(2), c.first_body);
        EXPECT_EQ(link().reply_byte(held - 1), 0xFD);
    } else {
        EXPECT_EQ(link().last_time_check() - link().attempt_started(), 4)
            << "the attempt ran its full time";
    }
}

INSTANTIATE_TEST_SUITE_P(Sequences, Completion, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct IntakeCase {
    const char* name;
    Bytes held_before; // on the line when the attempt's frame starts going out
    Bytes after;       // arriving once it is under way
    AttemptResult result;
    uint8_t identity_first = 0; // of a completed identity reply
};

void PrintTo(const IntakeCase& c, std::ostream* os) {
    *os << c.name;
}

// A genuine identity reply and one planted with another identity ("418").
const Bytes kPlanted = hex("FE FE E0 80 7F 09 34 31 38 02 10 FD");

// What the line held before the frame went out is no answer to it, however well it fits.
const IntakeCase kIntake[] = {
    {"AWaitingReplyIsNoAnswer", kIdentity, {}, AttemptResult::timed_out},
    {"APlantedReplyIsDroppedTheTrueOneTaken", kIdentity + kPlanted, kIdentity,
     AttemptResult::reply, 'T'},
    {"TheHeadOfAReplyBeforeMakesNoFrameWithATailAfter", hex("FE FE E0 80 7F 09 54 4C"),
     hex("56 02 10 FD"), AttemptResult::timed_out},
    {"GarbageBeforeLeavesTheTrueReply", zeros(300) + hex("FE FE E0"), kIdentity,
     AttemptResult::reply, 'T'},
    {"ALateFrameAfterTheTrueOneIsNotTaken", {}, kIdentity + kPlanted, AttemptResult::reply, 'T'},
};

class Intake : public RigParamTest<IntakeCase> {
  protected:
    void SetUp() override { idle().set_step_ms(0.1); }
    void TearDown() override { idle().set_hook(nullptr); }
};

TEST_P(Intake, TakesOnlyWhatCameAfterTheFrame) {
    const IntakeCase& c = GetParam();
    line().to_program(c.held_before.data(), c.held_before.size());
    deliver_once_started(rig(), c.after);
    const uint8_t query[] = {0xFE, 0xFE, 0x80, 0xE0, 0x7F, 0x09, 0xFD};
    link().load_frame(query, sizeof query, wanted(10));
    EXPECT_EQ(link().attempt(), c.result);
    EXPECT_EQ(line().drops(), 1);
    if (c.result == AttemptResult::reply) {
        EXPECT_EQ(link().reply_byte(4), c.identity_first);
    }
}

INSTANTIATE_TEST_SUITE_P(Stale, Intake, ::testing::ValuesIn(kIntake),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
