// The attempt rules every command shares: refusals, bad data and the failed link.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

#include "link/comm_loop.h"
#include "link/result_codes.h"
#include "link/timeout.h"
#include "receiver/command_rules.h"
#include "receiver/common.h"
#include "receiver/identity.h"
#include "receiver/modes.h"
#include "receiver/receiver_state.h"
#include "receiver/tones.h"
#include "receiver_fixture.h"
#include "scripted_peer.h"

using namespace telvyra;
using namespace telvyra::test;

namespace {

constexpr uint8_t kSetBody[] = {0x7F, 0x0A};
constexpr uint8_t kQueryBody[] = {0x7F, 0x14};

// A one-byte setting reply is good when its byte is a BCD digit pair.
int16_t decode_bcd_byte() {
    return (response[4] >> 4) <= 9 && (response[4] & 0x0F) <= 9 ? RESULT_VALID : DECODE_BAD_DATA;
}

int16_t set_command() {
    return acknowledged_command(kSetBody, sizeof kSetBody);
}
int16_t query() {
    return data_query(kQueryBody, sizeof kQueryBody, 6, decode_bcd_byte, 99);
}

const Bytes kGood = reply("7F 14 35");
const Bytes kBad = reply("7F 14 3A");
const Bytes kOther = hex("FE FE E0 80 7F FD");

struct AttemptCase {
    const char* name;
    std::function<int16_t()> operation;
    std::vector<Bytes> replies;
    size_t frames;
    int16_t result;
};

void PrintTo(const AttemptCase& c, std::ostream* os) {
    *os << c.name;
}

const AttemptCase kCases[] = {
    {"SetRefusedFourTimes",
     set_command,
     {refusal(), refusal(), refusal(), refusal()},
     4,
     RESULT_REFUSED},
    {"SetRefusedThenAcknowledged", set_command, {refusal(), ack()}, 2, RESULT_OK},
    {"SetOtherReplyAtOnce", set_command, {kOther}, 1, RESULT_INVALID},
    {"ModulationRefusedFourTimes",
     Enable_NFM_mode,
     {refusal(), refusal(), refusal(), refusal()},
     4,
     RESULT_REFUSED},
    {"QueryBadDataThenGood", query, {kBad, kGood}, 2, RESULT_VALID},
    {"QueryRefusedThriceThenGood",
     query,
     {refusal(), refusal(), refusal(), kGood},
     4,
     RESULT_VALID},
    {"QueryOneCounterForBoth", query, {refusal(), kBad, refusal(), refusal()}, 4, RESULT_REFUSED},
    {"QueryLastFailureWasBadData", query, {refusal(), refusal(), refusal(), kBad}, 4, 99},
    {"DtmfNoDigitAtOnce", Read_DTMF_digit, {reply("7F 08 99")}, 1, RESULT_NO_DIGIT},
    {"DtmfUnknownCodeFourTimes",
     Read_DTMF_digit,
     {reply("7F 08 0A"), reply("7F 08 0A"), reply("7F 08 0A"), reply("7F 08 0A")},
     4,
     RESULT_INVALID},
    {"DtmfFourthRefused",
     Read_DTMF_digit,
     {reply("7F 08 0A"), reply("7F 08 0A"), reply("7F 08 0A"), refusal()},
     4,
     RESULT_REFUSED},
    {"ModeUnknownByteAtOnce", Read_mode, {reply("04 03")}, 1, RESULT_INVALID},
    // The frequency query counts refusals and bad data apart: three of each still go on.
    {"FrequencyCountersApart",
     Read_frequency,
     {refusal(), reply("03 00 00 9A 46 01"), refusal(), reply("03 00 00 9A 46 01"), refusal(),
      reply("03 00 00 9A 46 01"), reply("03 00 00 52 46 01")},
     7,
     RESULT_VALID},
    {"FrequencyRefusedFourTimes",
     Read_frequency,
     {refusal(), refusal(), refusal(), refusal()},
     4,
     RESULT_REFUSED},
    {"FrequencyBadFourTimes",
     Read_frequency,
     {reply("03 00 00 9A 46 01"), reply("03 00 00 9A 46 01"), reply("03 00 00 9A 46 01"),
      reply("03 00 00 9A 46 01")},
     4,
     RESULT_REFUSED},
};

class AttemptRules : public ::testing::TestWithParam<AttemptCase> {
  protected:
    void SetUp() override {
        reset_link();
        scramble_receiver_state();
    }
};

TEST_P(AttemptRules, CountsAttemptsAndDecides) {
    const AttemptCase& c = GetParam();
    ScriptedPeer peer;
    for (const Bytes& r : c.replies)
        peer.then(r);
    EXPECT_EQ(c.operation(), c.result);
    EXPECT_EQ(peer.frames().size(), c.frames);
    // Each attempt sends the whole frame again.
    for (const Bytes& frame : peer.frames())
        EXPECT_EQ(frame, peer.frames().front());
}

INSTANTIATE_TEST_SUITE_P(Rules, AttemptRules, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FailedLink, NoCommandSendsOnceCountIsFive) {
    reset_link();
    ScriptedPeer peer;
    peer.otherwise([](const Bytes&) { return ack(); });
    count = 5;
    const std::function<int16_t()> operations[] = {
        set_command, query,           [] { return Write_frequency(146'520'000); },
        Read_status, Read_DTMF_digit, Switch_Telvyra_mode};
    for (const auto& operation : operations)
        EXPECT_EQ(operation(), RESULT_TIMEOUT);
    EXPECT_TRUE(peer.frames().empty());
}

TEST(FailedLink, SilentReceiverEndsTheCommandWithTimeout) {
    reset_link();
    ScriptedPeer peer;
    previous = RESULT_VALID;
    scramble_receiver_state();
    EXPECT_EQ(Read_frequency(), RESULT_TIMEOUT);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(peer.frames().size(), 5u);
    EXPECT_EQ(n_frequency, 12345u) << "nothing is decoded from a failed link";
}

TEST(FailedLink, SwitchAcknowledgedButIdentityLostKeepsDevice) {
    reset_link();
    ScriptedPeer peer;
    peer.then(ack());
    previous = RESULT_VALID;
    device = DEVICE_NATIVE;
    EXPECT_EQ(Switch_Telvyra_mode(), RESULT_TIMEOUT);
    EXPECT_EQ(device, DEVICE_NATIVE);
}

} // namespace
