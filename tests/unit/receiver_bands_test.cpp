// The bands the program never tunes to, and the channel raster, at their edges.
#include <gtest/gtest.h>

#include "receiver/common.h"
#include "rig_test.h"
#include "scripted_peer.h"

using namespace telvyra;
using namespace telvyra::test;

namespace {

// The frequency and whether both the check and the write must turn it down.
struct BandCase {
    int32_t hertz;
    bool blocked;
};

class BlockedBands : public RigParamTest<BandCase> {
  protected:
};

// Tests the predicate and the write together, so a write that skipped the check would show up as a
// sent frame.
TEST_P(BlockedBands, BlockedFrequenciesAreNeverSent) {
    const BandCase& c = GetParam();
    EXPECT_EQ(frequency_blocked(c.hertz), c.blocked);
    ScriptedPeer peer{line()};
    // Acknowledges everything, so an allowed frequency completes on its first frame.
    peer.otherwise([](const Bytes&) { return ack(); });
    EXPECT_EQ(write_frequency(rx(), c.hertz),
              c.blocked ? CommandResult::invalid : CommandResult::acknowledged);
    EXPECT_EQ(peer.frames().size(), c.blocked ? 0u : 1u);
}

// Each blocked band includes its lower edge and excludes its upper one: 824 MHz is blocked, 849
// MHz is open. On the raster, 146,512,500 is 11,721 steps of 12.5 kHz and passes, while 25,002,500
// is a multiple of neither step.
INSTANTIATE_TEST_SUITE_P(
    Edges, BlockedBands,
    ::testing::Values(
        BandCase{-5'000, true}, BandCase{0, true}, BandCase{24'995'000, true},
        BandCase{25'000'000, false}, BandCase{520'000'000, false}, BandCase{520'005'000, true},
        BandCase{759'995'000, true}, BandCase{760'000'000, false}, BandCase{823'995'000, false},
        BandCase{824'000'000, true}, BandCase{848'995'000, true}, BandCase{849'000'000, false},
        BandCase{868'995'000, false}, BandCase{869'000'000, true}, BandCase{870'000'000, true},
        BandCase{893'995'000, true}, BandCase{894'000'000, false}, BandCase{1'300'000'000, false},
        BandCase{1'300'005'000, true},
        // The raster: a multiple of 5 kHz or of 12.5 kHz.
        BandCase{146'512'500, false}, BandCase{146'512'000, true}, BandCase{146'515'000, false},
        BandCase{146'520'001, true}, BandCase{823'987'500, false}, BandCase{25'002'500, true}),
    [](const auto& info) {
        // GoogleTest names allow no minus sign, so -5000 becomes minus5000Hz.
        const int32_t hertz = info.param.hertz;
        return (hertz < 0 ? "minus" + std::to_string(-hertz) : std::to_string(hertz)) + "Hz";
    });

} // namespace
