// The reply window of a network line, fed the delays of replies as a far side would give them.
#include <gtest/gtest.h>

#include <vector>

#include "link/reply_window.h"

namespace {

using namespace telvyra;

struct WindowCase {
    const char* name;
    double kernel_round_trip;
    std::vector<double> delays; // each reply's delay; a negative one: an attempt that ran out
    double window;
};

class LearntWindow : public ::testing::TestWithParam<WindowCase> {};

TEST_P(LearntWindow, FollowsTheReplies) {
    const WindowCase& c = GetParam();
    ReplyWindow w;
    w.connection_opened();
    for (const double delay : c.delays)
        if (delay < 0)
            w.attempt_timed_out();
        else
            w.reply_came(delay);
    EXPECT_NEAR(w.seconds(c.kernel_round_trip), c.window, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LearntWindow,
    ::testing::Values(
        WindowCase{"FirstAttemptWaitsOneSecond", 0.0003, {}, 1.0},
        WindowCase{"FirstReplySetsDelayAndHalfItsVariation", 0.0, {0.25}, 0.25 + 4 * 0.125},
        // Steady 210 ms replies through a proxy the kernel cannot see behind.
        WindowCase{"SteadyDelaysNarrowToTheirSmoothedValue",
                   0.0002,
                   std::vector<double>(60, 0.21),
                   0.21},
        WindowCase{"NeverBelowTheLocalWindowPlusTheKernelsRoundTrip",
                   0.05,
                   std::vector<double>(60, 0.01),
                   0.25},
        WindowCase{"NeverAboveThreeSeconds", 0.0, {2.5}, 3.0},
        WindowCase{"AFarSideSlowerThanTheFirstGuessIsWaitedLongerFor", 0.0, {-1, -1}, 3.0},
        WindowCase{"OneTimeOutBeforeAnyReply", 0.0, {-1}, 2.0},
        WindowCase{"TimeOutsOnceLearntLeaveItAsItIs", 0.0, {0.3, -1, -1}, 0.3 + 4 * 0.15}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReplyWindowTest, ANewConnectionForgetsTheOldOne) {
    ReplyWindow w;
    w.reply_came(0.9);
    w.connection_opened();
    EXPECT_FALSE(w.learnt());
    EXPECT_DOUBLE_EQ(w.seconds(0.0), 1.0);
}

} // namespace
