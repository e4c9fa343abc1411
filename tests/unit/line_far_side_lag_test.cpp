// The far side's learnt lateness, fed how late replies arrive as ser2net or a network gives them.
#include <gtest/gtest.h>

#include <vector>

#include "line/far_side_lag.h"

namespace {

using namespace telvyra;

struct LagCase {
    const char* name;
    std::vector<double> lateness; // of each reply, in seconds
    double lag;
};

class LearntLag : public ::testing::TestWithParam<LagCase> {};

TEST_P(LearntLag, FollowsTheReplies) {
    const LagCase& c = GetParam();
    FarSideLag lag;
    for (const double late : c.lateness)
        lag.sample(late);
    EXPECT_NEAR(lag.seconds(), c.lag, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LearntLag,
    ::testing::Values(
        LagCase{"NothingLearntNoLag", {}, 0.0},
        LagCase{"FirstReplySetsLatenessAndHalfItsVariation", {0.003}, 0.003 + 4 * 0.0015},
        // ser2net's default: each reply a steady 2.7 ms after the line could have carried it.
        LagCase{"SteadyLatenessNarrowsToItsSmoothedValue", std::vector<double>(80, 0.0027), 0.0027},
        LagCase{"EarlyCountsAsOnTime", std::vector<double>(80, -0.004), 0.0},
        LagCase{"NeverMoreThanTheMost", {0.012}, FarSideLag::MOST_SECONDS},
        // A proxy 200 ms away is waited for by its data, and what was learnt stays.
        LagCase{"TooLateToRestForLeavesItAsItIs", {0.002, 0.2, 0.2}, 0.002 + 4 * 0.001}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FarSideLagTest, ANewConnectionForgetsTheOldOne) {
    FarSideLag lag;
    lag.sample(0.005);
    lag.reset();
    EXPECT_EQ(lag.seconds(), 0.0);
}

} // namespace
