// The attempt rules every command shares: refusals, bad data and the failed link.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

#include "receiver/command_rules.h"
#include "receiver/common.h"
#include "receiver/identity.h"
#include "receiver/modes.h"
#include "receiver/tones.h"
#include "receiver_fixture.h"
#include "rig_test.h"
#include "scripted_peer.h"

using namespace telvyra;
using namespace telvyra::test;

namespace {

// Both bodies begin after the address bytes of the frame. The 7F 0A command is only acknowledged,
// while 7F 14 is answered with the same two bytes and one data byte, as in kGood.
constexpr uint8_t kSetBody[] = {0x7F, 0x0A};
constexpr uint8_t kQueryBody[] = {0x7F, 0x14};

// A one-byte setting reply is good when its byte is a BCD digit pair.
Verdict decode_bcd_byte(const uint8_t* reply, ReceiverPicture&) {
    // Index 4 is counted without the two leading FE bytes: in E0 80 7F 14 35 FD it is 35, whose
    // digits 3 and 5 both pass. 3A fails because its low nibble is 10.
    return (reply[4] >> 4) <= 9 && (reply[4] & 0x0F) <= 9 ? Verdict::valid : Verdict::bad_data;
}

CommandResult set_command(Receiver& rx) {
    return acknowledged_command(rx, kSetBody, sizeof kSetBody);
}
// Bad data on the last attempt gives invalid, which no refusal gives.
CommandResult query(Receiver& rx) {
    return data_query(rx, kQueryBody, sizeof kQueryBody, 6, decode_bcd_byte,
                      CommandResult::invalid);
}

// Defined above kCases because the table copies them, and objects of one file are initialised in
// order of definition.
const Bytes kGood = reply("7F 14 35");
const Bytes kBad = reply("7F 14 3A");
// Framed like a reply but with no data after 7F. It is neither an acknowledgement nor a refusal,
// so a set command gives up on it without a second attempt.
const Bytes kOther = hex("FE FE E0 80 7F FD");

// One scripted exchange: the operation meets the replies in order, and both its result and the
// number of frames it sent must match.
struct AttemptCase {
    const char* name;
    std::function<CommandResult(Receiver&)> operation;
    std::vector<Bytes> replies;
    size_t frames;
    CommandResult result;
};

// GoogleTest finds this by argument type and prints the row's name in a failure instead of a byte
// dump.
void PrintTo(const AttemptCase& c, std::ostream* os) {
    *os << c.name;
}

// Four failures end a command. The shared query rule has one counter: refusal, bad, refusal,
// refusal makes four, and the last failure picks the result, here refused. The frequency query has
// two counters, so three refusals and three bad replies still allow a seventh frame, and four bad
// replies give refused, not invalid. A DTMF code 99 or an unknown mode byte is a final answer and
// is not asked for again.
const AttemptCase kCases[] = {
    {"SetRefusedFourTimes",
     set_command,
     {refusal(), refusal(), refusal(), refusal()},
     4,
     CommandResult::refused},
    {"SetRefusedThenAcknowledged", set_command, {refusal(), ack()}, 2, CommandResult::acknowledged},
    {"SetOtherReplyAtOnce", set_command, {kOther}, 1, CommandResult::invalid},
    {"ModulationRefusedFourTimes",
     [](Receiver& rx) { return enable_nfm_mode(rx); },
     {refusal(), refusal(), refusal(), refusal()},
     4,
     CommandResult::refused},
    {"QueryBadDataThenGood", query, {kBad, kGood}, 2, CommandResult::valid},
    {"QueryRefusedThriceThenGood",
     query,
     {refusal(), refusal(), refusal(), kGood},
     4,
     CommandResult::valid},
    {"QueryOneCounterForBoth",
     query,
     {refusal(), kBad, refusal(), refusal()},
     4,
     CommandResult::refused},
    {"QueryLastFailureWasBadData",
     query,
     {refusal(), refusal(), refusal(), kBad},
     4,
     CommandResult::invalid},
    {"DtmfNoDigitAtOnce",
     [](Receiver& rx) { return read_dtmf_digit(rx); },
     {reply("7F 08 99")},
     1,
     CommandResult::no_digit},
    {"DtmfUnknownCodeFourTimes",
     [](Receiver& rx) { return read_dtmf_digit(rx); },
     {reply("7F 08 0A"), reply("7F 08 0A"), reply("7F 08 0A"), reply("7F 08 0A")},
     4,
     CommandResult::invalid},
    {"DtmfFourthRefused",
     [](Receiver& rx) { return read_dtmf_digit(rx); },
     {reply("7F 08 0A"), reply("7F 08 0A"), reply("7F 08 0A"), refusal()},
     4,
     CommandResult::refused},
    {"ModeUnknownByteAtOnce",
     [](Receiver& rx) { return read_mode(rx); },
     {reply("04 03")},
     1,
     CommandResult::invalid},
    // The frequency query counts refusals and bad data apart: three of each still go on.
    {"FrequencyCountersApart",
     [](Receiver& rx) { return read_frequency(rx); },
     {refusal(), reply("03 00 00 9A 46 01"), refusal(), reply("03 00 00 9A 46 01"), refusal(),
      reply("03 00 00 9A 46 01"), reply("03 00 00 52 46 01")},
     7,
     CommandResult::valid},
    {"FrequencyRefusedFourTimes",
     [](Receiver& rx) { return read_frequency(rx); },
     {refusal(), refusal(), refusal(), refusal()},
     4,
     CommandResult::refused},
    {"FrequencyBadFourTimes",
     [](Receiver& rx) { return read_frequency(rx); },
     {reply("03 00 00 9A 46 01"), reply("03 00 00 9A 46 01"), reply("03 00 00 9A 46 01"),
      reply("03 00 00 9A 46 01")},
     4,
     CommandResult::refused},
};

class AttemptRules : public RigParamTest<AttemptCase> {
  protected:
    void SetUp() override { scramble_receiver_state(pic()); }
};

TEST_P(AttemptRules, CountsAttemptsAndDecides) {
    const AttemptCase& c = GetParam();
    ScriptedPeer peer{line()};
    // The whole script is queued first because the operation runs to its end within one call.
    for (const Bytes& r : c.replies)
        peer.then(r);
    EXPECT_EQ(c.operation(rx()), c.result);
    // The count catches a command that stops too early as well as one that asks once too often.
    EXPECT_EQ(peer.frames().size(), c.frames);
    // Each attempt sends the whole frame again.
    for (const Bytes& frame : peer.frames())
        EXPECT_EQ(frame, peer.frames().front());
}

INSTANTIATE_TEST_SUITE_P(Rules, AttemptRules, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

using FailedLink = RigTest;

// The peer would acknowledge any frame, so only the failure count can hold the commands back.
TEST_F(FailedLink, NoCommandSendsOnceCountIsFive) {
    ScriptedPeer peer{line()};
    peer.otherwise([](const Bytes&) { return ack(); });
    // Sets the count to its limit and leaves the previous result as it was.
    link().preset(5, link().previous_result());
    const std::function<CommandResult(Receiver&)> operations[] = {
        set_command,
        query,
        [](Receiver& rx) { return write_frequency(rx, 146'520'000); },
        [](Receiver& rx) { return read_status(rx); },
        [](Receiver& rx) { return read_dtmf_digit(rx); },
        [](Receiver& rx) { return switch_telvyra_mode(rx); }};
    for (const auto& operation : operations)
        EXPECT_EQ(operation(rx()), CommandResult::link_failed);
    // Checked after the loop, so one stray frame from any of the operations fails the test.
    EXPECT_TRUE(peer.frames().empty());
}

// With no reply scripted, each attempt times out. Silence is allowed five attempts, one more than
// refusals or bad data.
TEST_F(FailedLink, SilentReceiverEndsTheCommandWithTimeout) {
    ScriptedPeer peer{line()};
    link().preset(link().failed_attempts(), AttemptResult::reply);
    // Sets frequency_hz to 12345, the value that must survive to the last check.
    scramble_receiver_state(pic());
    EXPECT_EQ(read_frequency(rx()), CommandResult::link_failed);
    EXPECT_EQ(link().failed_attempts(), 5);
    EXPECT_EQ(peer.frames().size(), 5u);
    EXPECT_EQ(pic().frequency_hz, 12345u) << "nothing is decoded from a failed link";
}

// The one scripted reply acknowledges the switch, and the identity query that follows meets
// silence. The identity must change only on an identity reply, not on the acknowledgement.
TEST_F(FailedLink, SwitchAcknowledgedButIdentityLostKeepsDevice) {
    ScriptedPeer peer{line()};
    peer.then(ack());
    link().preset(link().failed_attempts(), AttemptResult::reply);
    pic().identity = Identity::native;
    EXPECT_EQ(switch_telvyra_mode(rx()), CommandResult::link_failed);
    EXPECT_EQ(pic().identity, Identity::native);
}

} // namespace
