// Replies that come late, twice, for another command or from another device on the bus, against
// a scripted receiver: none of them may stand for the answer the program waits for.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "receiver/audio.h"
#include "receiver/common.h"
#include "receiver/identity.h"
#include "receiver_fixture.h"
#include "rig_test.h"
#include "scripted_peer.h"

using namespace telvyra;
using namespace telvyra::test;

namespace {

// The receiver's true answers: volume 36 (just written), squelch 25, 146.52 MHz, native mode.
const Bytes kAck = ack();
const Bytes kVolume = reply("7F 14 36");
const Bytes kSquelch = reply("7F 16 25");
const Bytes kFrequency = reply("03 00 00 52 46 01");
const Bytes kIdentity = reply("7F 09 54 4C 56 02 10");
// Answers that are true, but to another question: the volume before the write, the status
// (the frequency reply's length, under another code), the DTMF digit (the volume reply's
// length, under another sub-command).
const Bytes kOldVolume = reply("7F 14 35");
const Bytes kStatus = reply("7F 05 00 02 00 00");
const Bytes kDtmfDigit = reply("7F 08 05");
// Frames to the program from another device on a shared bus, at 90.
const Bytes kForeignAck = hex("FE FE E0 90 FB FD");
const Bytes kForeignRefusal = hex("FE FE E0 90 FA FD");
const Bytes kForeignVolume = hex("FE FE E0 90 7F 14 99 FD");
const Bytes kForeignFrequency = hex("FE FE E0 90 03 10 02 07 01 00 FD");
const Bytes kForeignIdentity = hex("FE FE E0 90 7F 09 34 31 38 01 00 FD");
const Bytes kSilence = {};

// What the program sends, in this order: the volume written, then the volume, the squelch and
// the frequency read, as a hot key and the next poll cycle would.
const char* const kSequence[] = {"write volume", "read volume", "read squelch", "read frequency"};

struct StaleCase {
    const char* name;
    std::vector<Bytes> replies; // to each frame sent, in order; kSilence: none
    size_t frames;              // frames the sequence takes
};

void PrintTo(const StaleCase& c, std::ostream* os) {
    *os << c.name;
}

const StaleCase kCases[] = {
    {"PromptReplies", {kAck, kVolume, kSquelch, kFrequency}, 4},
    // The volume query's first reply is late: it crosses the resend and ends the second attempt,
    // and the second attempt's reply comes while the squelch is asked for.
    {"VolumeReplyCrossesTheResendIntoTheSquelchQuery",
     {kAck, kSilence, kVolume, kVolume + kSquelch, kFrequency},
     5},
    {"StatusReplyOfTheFrequencysLengthComesFirst",
     {kAck, kVolume, kSquelch, kStatus + kFrequency},
     4},
    {"ReplyToAnotherSubCommandComesFirst", {kAck, kDtmfDigit + kVolume, kSquelch, kFrequency}, 4},
    {"OldVolumeReplyComesDuringTheWrite", {kOldVolume + kAck, kVolume, kSquelch, kFrequency}, 4},
    {"AckOfAnEarlierCommandComesDuringAQuery",
     {kAck, kAck + kVolume, kAck + kSquelch, kFrequency},
     4},
    {"AnotherDeviceTalksFirst",
     {kForeignRefusal + kForeignAck + kAck, kForeignVolume + kVolume, kForeignRefusal + kSquelch,
      kForeignFrequency + kFrequency},
     4},
    // Frames of another device alone do not end an attempt: it runs out and is sent again.
    {"OnlyAnotherDeviceAnswersOnce",
     {kForeignAck, kAck, kForeignVolume, kVolume, kForeignRefusal, kSquelch, kForeignFrequency,
      kFrequency},
     8},
};

class StaleReplies : public RigParamTest<StaleCase> {
  protected:
    void SetUp() override { scramble_receiver_state(pic()); }
};

TEST_P(StaleReplies, TheScreenGetsOnlyTheReceiversAnswerToEachQuery) {
    const StaleCase& c = GetParam();
    ScriptedPeer peer{line()};
    for (const Bytes& r : c.replies)
        peer.then(r);

    const CommandResult results[] = {write_volume(rx(), 36), read_volume_setting(rx()),
                                     read_squelch_setting(rx()), read_frequency(rx())};
    const CommandResult wanted[] = {CommandResult::acknowledged, CommandResult::valid,
                                    CommandResult::valid, CommandResult::valid};
    for (size_t i = 0; i < std::size(results); ++i)
        EXPECT_EQ(results[i], wanted[i]) << kSequence[i];
    EXPECT_STREQ(pic().volume_setting, "36");
    EXPECT_STREQ(pic().squelch_setting, "25");
    EXPECT_STREQ(pic().frequency_text, " 146.5200 MHz");
    EXPECT_EQ(peer.frames().size(), c.frames) << "no attempt more, none less";
}

INSTANTIATE_TEST_SUITE_P(Replies, StaleReplies, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Read level (15) carries its sub-command (02) in front of the data like the receiver's own set.
TEST_F(StaleReplies, TheSignalStrengthIsReadOnlyFromTheSignalsReply) {
    ScriptedPeer peer{line()};
    peer.then(reply("15 01 00 12") + reply("15 02 00 47"));
    EXPECT_EQ(read_signal_strength(rx()), CommandResult::valid);
    EXPECT_STREQ(pic().signal_strength, "47");
    EXPECT_EQ(peer.frames().size(), 1u);
}

// The search's identity query goes through the same rule: the receiver is the device at 80, to
// which the search addresses its query; another device's identity reply does not count.
TEST_F(StaleReplies, TheIdentityOfAnotherDeviceIsNotTheReceivers) {
    ScriptedPeer peer{line()};
    pic().identity = Identity::unknown;
    peer.then(kForeignIdentity);
    peer.then(kForeignIdentity + kIdentity);
    EXPECT_EQ(query_identity_once(rx()), CommandResult::link_failed);
    EXPECT_EQ(pic().identity, Identity::unknown);
    EXPECT_EQ(query_identity_once(rx()), CommandResult::valid);
    EXPECT_EQ(pic().identity, Identity::native);
}

} // namespace
