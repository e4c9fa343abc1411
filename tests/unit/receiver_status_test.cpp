// The status reply: four status bytes in native mode, three in emulation mode.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "receiver/common.h"
#include "receiver/identity.h"
#include "receiver_fixture.h"
#include "scripted_peer.h"

using namespace telvyra;
using namespace telvyra::test;

namespace {

constexpr int16_t KEPT = -1; // what the state held before the reply
constexpr DataDecoder KEPT_DECODER = static_cast<DataDecoder>(-1);

struct StatusCase {
    const char* name;
    Identity device;
    const char* status_bytes;
    int16_t remote, dtmf, squelch, ctcss, nrz, tape, speaker, audio, scan;
    DataDecoder decoder;
};

void PrintTo(const StatusCase& c, std::ostream* os) {
    *os << c.name;
}

const StatusCase kCases[] = {
    {"NativeAllClear", Identity::native, "00 00 00 00", 0, 0, 0, 0, 0, 0, 0, 0, 0,
     DataDecoder::dcs},
    {"NativeEveryKeptBit", Identity::native, "FF FF FF 01", 1, 2, 16, 32, 64, 1, 2, 16, 64,
     DataDecoder::ltr},
    {"NativeUnusedBitsIgnored", Identity::native, "8C AC 07 F8", 0, 0, 0, 0, 0, 0, 0, 0, 0,
     DataDecoder::dcs},
    {"NativeUnknownDecoderKept", Identity::native, "13 42 00 06", 1, 2, 16, 0, 0, 0, 2, 0, 64,
     KEPT_DECODER},
    {"NativeDecoderBitsTwoAndThreeKept", Identity::native, "00 00 00 03", 0, 0, 0, 0, 0, 0, 0, 0, 0,
     KEPT_DECODER},
    {"EmulationLeavesRemoteScanAndDecoder", Identity::emulation, "FF FF FF", KEPT, 2, 16, 32, 64, 1,
     2, 16, KEPT, KEPT_DECODER},
    {"EmulationAllClear", Identity::emulation, "00 00 00", KEPT, 0, 0, 0, 0, 0, 0, 0, KEPT,
     KEPT_DECODER},
};

class StatusDecoding : public ::testing::TestWithParam<StatusCase> {
  protected:
    void SetUp() override {
        reset_link();
        scramble_receiver_state();
    }
};

TEST_P(StatusDecoding, SetsTheFlagsOfItsMode) {
    const StatusCase& c = GetParam();
    pic().identity = c.device;
    ScriptedPeer peer;
    peer.then(reply(std::string("7F 05 ") + c.status_bytes));
    EXPECT_EQ(read_status(rx()), CommandResult::valid);
    EXPECT_EQ(pic().remote_control, c.remote);
    EXPECT_EQ(pic().dtmf_pending, c.dtmf);
    EXPECT_EQ(pic().squelch_status, c.squelch);
    EXPECT_EQ(pic().ctcss_active, c.ctcss);
    EXPECT_EQ(pic().nrz_active, c.nrz);
    EXPECT_EQ(pic().tape_control, c.tape);
    EXPECT_EQ(pic().speaker_control, c.speaker);
    EXPECT_EQ(pic().audio_status, c.audio);
    EXPECT_EQ(pic().scan_mode, c.scan);
    EXPECT_EQ(pic().decoder, c.decoder);
}

INSTANTIATE_TEST_SUITE_P(Replies, StatusDecoding, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A reply of the other mode's length never completes: the link counts it as lost.
TEST(StatusLength, FollowsTheDevice) {
    reset_link();
    ScriptedPeer peer;
    peer.otherwise([](const Bytes&) { return reply("7F 05 10 00 00 00"); });
    link().preset(link().failed_attempts(), AttemptResult::reply);
    pic().identity = Identity::emulation;
    EXPECT_EQ(read_status(rx()), CommandResult::link_failed);
    link().preset(0, link().previous_result());
    pic().identity = Identity::native;
    EXPECT_EQ(read_status(rx()), CommandResult::valid);
}

TEST(StatusRefused, FourTimes) {
    reset_link();
    scramble_receiver_state();
    ScriptedPeer peer;
    peer.otherwise([](const Bytes&) { return refusal(); });
    pic().identity = Identity::native;
    EXPECT_EQ(read_status(rx()), CommandResult::refused);
    EXPECT_EQ(peer.frames().size(), 4u);
    EXPECT_EQ(pic().squelch_status, KEPT);
}

} // namespace
