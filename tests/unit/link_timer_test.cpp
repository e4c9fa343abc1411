// The attempt clock: an attempt ends once the tick count has advanced by 4 (more than 0.2 s).
#include <gtest/gtest.h>

#include "host/clock.h"
#include "platform_doubles.h"
#include "program_rig.h"
#include "scripted_peer.h"

using namespace telvyra;
using namespace telvyra::test;

namespace {

constexpr double kMsPerTick = 65536.0 / 1193180.0 * 1000.0; // 18.2 ticks per second

double ms_at_tick(int tick) {
    return tick * kMsPerTick + 0.01;
}

TEST(AttemptClock, RunsOutAtTheFourthTick) {
    reset_link();
    struct {
        double ms;
        bool time_is_up;
    } const cases[] = {
        {ms_at_tick(10), false}, {ms_at_tick(13), false}, {ms_at_tick(14) - 0.02, false},
        {ms_at_tick(14), true},  {ms_at_tick(15), true},
    };
    manual_clock_set_ms(ms_at_tick(10) + 30.0); // the attempt starts within tick 10
    link().start_attempt_clock();
    ASSERT_EQ(link().attempt_started(), 10);
    for (const auto& c : cases) {
        manual_clock_set_ms(c.ms);
        EXPECT_EQ(link().attempt_time_is_up(), c.time_is_up) << "at " << c.ms << " ms";
        EXPECT_EQ(link().last_time_check(), tick_count());
    }
}

struct WindowCase {
    const char* name;
    bool network;
    double round_trip_seconds;
    int fixed_ms;  // by hand; 0: none
    int last_tick; // the last tick advance at which the attempt still runs
};

class AttemptWindow : public ::testing::TestWithParam<WindowCase> {};

// A local line keeps its window exactly; a network line adds its measured round trip, or takes
// the window fixed by hand.
TEST_P(AttemptWindow, RunsOutAfterItsTicks) {
    reset_link();
    const WindowCase& c = GetParam();
    if (c.network) serial_double_set_network(c.round_trip_seconds);
    link().fix_network_window(c.fixed_ms);
    manual_clock_set_ms(ms_at_tick(10));
    link().start_attempt_clock();
    manual_clock_set_ms(ms_at_tick(10 + c.last_tick));
    EXPECT_FALSE(link().attempt_time_is_up()) << "after " << c.last_tick << " ticks";
    manual_clock_set_ms(ms_at_tick(10 + c.last_tick + 1));
    EXPECT_TRUE(link().attempt_time_is_up()) << "after " << c.last_tick + 1 << " ticks";
}

INSTANTIATE_TEST_SUITE_P(
    Table, AttemptWindow,
    ::testing::Values(WindowCase{"LocalLine", false, 0.0, 0, 3},
                      WindowCase{"LocalLineIgnoresTheHandSetting", false, 0.0, 1000, 3},
                      WindowCase{"NetworkOnLoopback", true, 0.00005, 0, 3},
                      // 0.2 s + 0.1 s = 0.3 s: 5 ticks are 0.275 s, 6 are 0.33 s.
                      WindowCase{"NetworkAtOneHundredMs", true, 0.1, 0, 5},
                      WindowCase{"NetworkAtTwoHundredMs", true, 0.2, 0, 7},
                      // 1 s by hand: 18 ticks are 0.989 s, 19 are 1.044 s.
                      WindowCase{"NetworkFixedByHand", true, 0.1, 1000, 18}),
    [](const auto& info) { return std::string(info.param.name); });

// Delivers bytes to the program once the clock has reached a moment within the attempt.
class LateReply : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_link();
        link().load_frame(nullptr, 0, {Link::ACK_LENGTH, 0x80});
    }
    void deliver_at(double ms, Bytes bytes) {
        set_idle_hook([ms, bytes, sent = false]() mutable {
            if (sent || manual_clock_ms() < ms) return;
            sent = true;
            serial_double_to_program(bytes.data(), bytes.size());
        });
    }
    void TearDown() override { set_idle_hook(nullptr); }
};

TEST_F(LateReply, CompletedAfterThreeTicksIsReceived) {
    deliver_at(ms_at_tick(4) - 15.0, hex("FE FE E0 80 FB FD"));
    EXPECT_EQ(link().attempt(), AttemptResult::reply);
    EXPECT_EQ(tick_count(), 3);
}

TEST_F(LateReply, StillIncompleteAtTheFourthTickTimesOut) {
    deliver_at(ms_at_tick(4) - 3.0, hex("FE FE E0 80 FB FD"));
    EXPECT_EQ(link().attempt(), AttemptResult::timed_out);
    EXPECT_EQ(link().last_time_check() - link().attempt_started(), 4);
}

// The reply is taken before the time is checked in the same pass.
TEST_F(LateReply, CompletedInThePassTheTimeRunsOutIsReceived) {
    const Bytes head = hex("FE FE E0 80 FB");
    serial_double_to_program(head.data(), head.size());
    deliver_at(ms_at_tick(4), hex("FD"));
    EXPECT_EQ(link().attempt(), AttemptResult::reply);
    EXPECT_EQ(tick_count(), 4);
}

} // namespace
