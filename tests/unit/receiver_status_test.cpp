// The status reply: four status bytes in native mode, three in emulation mode.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "receiver/common.h"
#include "receiver/identity.h"
#include "receiver_fixture.h"
#include "rig_test.h"
#include "scripted_peer.h"

using namespace telvyra;
using namespace telvyra::test;

namespace {

// Must differ from 0 and 1, the two values a case can demand outright.
constexpr int KEPT = -1; // what the state held before the reply: tried with each flag value
// Not a decoder the program knows. A case with it passes only if the reply left the scrambled
// value in place.
constexpr DataDecoder KEPT_DECODER = static_cast<DataDecoder>(-1);

struct StatusCase {
    const char* name;
    Identity device;
    // Hex text appended to the reply's header. The number of bytes has to suit the device, four
    // for native and three for emulation, or the reply never completes.
    const char* status_bytes;
    int remote, dtmf, squelch, ctcss, nrz, tape, speaker, audio, scan; // 1 set, 0 clear, KEPT
    DataDecoder decoder;
};

void PrintTo(const StatusCase& c, std::ostream* os) {
    *os << c.name;
}

// Worked example, "13 42 00 06": 13 holds 01, 02 and 10, which set remote, dtmf and squelch; 42
// holds 02 and 40, which set speaker and scan. Of the last byte the low three bits choose the
// decoder: F8 leaves 0 (DCS), 01 is LTR, and 03 or 06 change nothing.
const StatusCase kCases[] = {
    {"NativeAllClear", Identity::native, "00 00 00 00", 0, 0, 0, 0, 0, 0, 0, 0, 0,
     DataDecoder::dcs},
    {"NativeEveryKeptBit", Identity::native, "FF FF FF 01", 1, 1, 1, 1, 1, 1, 1, 1, 1,
     DataDecoder::ltr},
    {"NativeUnusedBitsIgnored", Identity::native, "8C AC 07 F8", 0, 0, 0, 0, 0, 0, 0, 0, 0,
     DataDecoder::dcs},
    {"NativeUnknownDecoderKept", Identity::native, "13 42 00 06", 1, 1, 1, 0, 0, 0, 1, 0, 1,
     KEPT_DECODER},
    {"NativeDecoderBitsTwoAndThreeKept", Identity::native, "00 00 00 03", 0, 0, 0, 0, 0, 0, 0, 0, 0,
     KEPT_DECODER},
    {"EmulationLeavesRemoteScanAndDecoder", Identity::emulation, "FF FF FF", KEPT, 1, 1, 1, 1, 1, 1,
     1, KEPT, KEPT_DECODER},
    {"EmulationAllClear", Identity::emulation, "00 00 00", KEPT, 0, 0, 0, 0, 0, 0, 0, KEPT,
     KEPT_DECODER},
};

class StatusDecoding : public RigParamTest<StatusCase> {
  protected:
};

TEST_P(StatusDecoding, SetsTheFlagsOfItsMode) {
    const StatusCase& c = GetParam();
    // Each case runs from both starting values, since a flag that was kept and one that was
    // cleared look the same when it began clear.
    for (const bool before : {false, true}) {
        SCOPED_TRACE(before ? "flags set before" : "flags clear before");
        scramble_receiver_state(pic(), before);
        // Set after the scramble, so the scramble cannot replace it; read_status takes the
        // expected length from it.
        pic().identity = c.device;
        ScriptedPeer peer{line()};
        peer.then(reply(std::string("7F 05 ") + c.status_bytes));
        EXPECT_EQ(read_status(rx()), CommandResult::valid);
        const auto wanted = [before](int flag) { return flag == KEPT ? before : flag != 0; };
        EXPECT_EQ(pic().remote_control, wanted(c.remote));
        EXPECT_EQ(pic().dtmf_pending, wanted(c.dtmf));
        EXPECT_EQ(pic().squelch_status, wanted(c.squelch));
        EXPECT_EQ(pic().ctcss_active, wanted(c.ctcss));
        EXPECT_EQ(pic().nrz_active, wanted(c.nrz));
        EXPECT_EQ(pic().tape_control, wanted(c.tape));
        EXPECT_EQ(pic().speaker_control, wanted(c.speaker));
        EXPECT_EQ(pic().audio_status, wanted(c.audio));
        EXPECT_EQ(pic().scan_mode, wanted(c.scan));
        EXPECT_EQ(pic().decoder, c.decoder);
    }
}

INSTANTIATE_TEST_SUITE_P(Replies, StatusDecoding, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A reply of the other mode's length never completes: the link counts it as lost.
using StatusLength = RigTest;

// The peer gives the same four-byte status to both reads. In emulation, where three are expected,
// the read fails; in native mode it is valid.
TEST_F(StatusLength, FollowsTheDevice) {
    ScriptedPeer peer{line()};
    peer.otherwise([](const Bytes&) { return reply("7F 05 10 00 00 00"); });
    link().preset(link().failed_attempts(), AttemptResult::reply);
    pic().identity = Identity::emulation;
    EXPECT_EQ(read_status(rx()), CommandResult::link_failed);
    // Puts the failure count back to zero while keeping the last result, so the attempts lost
    // above do not weigh on the native read.
    link().preset(0, link().previous_result());
    pic().identity = Identity::native;
    EXPECT_EQ(read_status(rx()), CommandResult::valid);
}

using StatusRefused = RigTest;

// A refusal does not end the read at once: the query goes out four times before refused is
// returned, and the flag set beforehand survives.
TEST_F(StatusRefused, FourTimes) {
    scramble_receiver_state(pic(), true);
    ScriptedPeer peer{line()};
    peer.otherwise([](const Bytes&) { return refusal(); });
    pic().identity = Identity::native;
    EXPECT_EQ(read_status(rx()), CommandResult::refused);
    EXPECT_EQ(peer.frames().size(), 4u);
    EXPECT_TRUE(pic().squelch_status);
}

} // namespace
