// The status reply: four status bytes in native mode, three in emulation mode.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "link/result_codes.h"
#include "link/timeout.h"
#include "receiver/common.h"
#include "receiver/identity.h"
#include "receiver/receiver_state.h"
#include "receiver_fixture.h"
#include "scripted_peer.h"

using namespace telvyra;
using namespace telvyra::test;

namespace {

constexpr int16_t KEPT = -1; // what the state held before the reply

struct StatusCase {
    const char* name;
    int16_t device;
    const char* status_bytes;
    int16_t remote, dtmf, squelch, ctcss, nrz, tape, speaker, audio, scan, decoder;
};

void PrintTo(const StatusCase& c, std::ostream* os) {
    *os << c.name;
}

const StatusCase kCases[] = {
    {"NativeAllClear", DEVICE_NATIVE, "00 00 00 00", 0, 0, 0, 0, 0, 0, 0, 0, 0, NRZ_DCS},
    {"NativeEveryKeptBit", DEVICE_NATIVE, "FF FF FF 01", 1, 2, 16, 32, 64, 1, 2, 16, 64, NRZ_LTR},
    {"NativeUnusedBitsIgnored", DEVICE_NATIVE, "8C AC 07 F8", 0, 0, 0, 0, 0, 0, 0, 0, 0, NRZ_DCS},
    {"NativeUnknownDecoderKept", DEVICE_NATIVE, "13 42 00 06", 1, 2, 16, 0, 0, 0, 2, 0, 64, KEPT},
    {"NativeDecoderBitsTwoAndThreeKept", DEVICE_NATIVE, "00 00 00 03", 0, 0, 0, 0, 0, 0, 0, 0, 0,
     KEPT},
    {"EmulationLeavesRemoteScanAndDecoder", DEVICE_EMULATION, "FF FF FF", KEPT, 2, 16, 32, 64, 1, 2,
     16, KEPT, KEPT},
    {"EmulationAllClear", DEVICE_EMULATION, "00 00 00", KEPT, 0, 0, 0, 0, 0, 0, 0, KEPT, KEPT},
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
    device = c.device;
    ScriptedPeer peer;
    peer.then(reply(std::string("7F 05 ") + c.status_bytes));
    EXPECT_EQ(Read_status(), 0);
    EXPECT_EQ(volume_squelch_control_status, c.remote);
    EXPECT_EQ(dtmf_pending, c.dtmf);
    EXPECT_EQ(squelch_status, c.squelch);
    EXPECT_EQ(ctcss_active, c.ctcss);
    EXPECT_EQ(nrz_active, c.nrz);
    EXPECT_EQ(tape_control, c.tape);
    EXPECT_EQ(speaker_control, c.speaker);
    EXPECT_EQ(audio_status, c.audio);
    EXPECT_EQ(scan_mode, c.scan);
    EXPECT_EQ(nrz_mode, c.decoder);
}

INSTANTIATE_TEST_SUITE_P(Replies, StatusDecoding, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A reply of the other mode's length never completes: the link counts it as lost.
TEST(StatusLength, FollowsTheDevice) {
    reset_link();
    ScriptedPeer peer;
    peer.otherwise([](const Bytes&) { return reply("7F 05 10 00 00 00"); });
    previous = RESULT_VALID;
    device = DEVICE_EMULATION;
    EXPECT_EQ(Read_status(), RESULT_TIMEOUT);
    count = 0;
    device = DEVICE_NATIVE;
    EXPECT_EQ(Read_status(), 0);
}

TEST(StatusRefused, FourTimes) {
    reset_link();
    scramble_receiver_state();
    ScriptedPeer peer;
    peer.otherwise([](const Bytes&) { return refusal(); });
    device = DEVICE_NATIVE;
    EXPECT_EQ(Read_status(), RESULT_REFUSED);
    EXPECT_EQ(peer.frames().size(), 4u);
    EXPECT_EQ(squelch_status, KEPT);
}

} // namespace
