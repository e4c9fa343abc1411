// The attempt clock: an attempt ends once the tick count has advanced by 4 (more than 0.2 s).
#include <gtest/gtest.h>

#include "host/clock.h"
#include "platform_doubles.h"
#include "rig_test.h"
#include "scripted_peer.h"

using namespace telvyra;
using namespace telvyra::test;

namespace {

constexpr double kMsPerTick = 65536.0 / 1193180.0 * 1000.0; // 18.2 ticks per second

double ms_at_tick(int tick) {
    return tick * kMsPerTick + 0.01;
}

using AttemptClock = RigTest;

TEST_F(AttemptClock, RunsOutAtTheFourthTick) {
    struct {
        double ms;
        bool time_is_up;
    } const cases[] = {
        {ms_at_tick(10), false}, {ms_at_tick(13), false}, {ms_at_tick(14) - 0.02, false},
        {ms_at_tick(14), true},  {ms_at_tick(15), true},
    };
    clock().set_ms(ms_at_tick(10) + 30.0); // the attempt starts within tick 10
    link().start_attempt_clock();
    ASSERT_EQ(link().attempt_started(), 10);
    for (const auto& c : cases) {
        clock().set_ms(c.ms);
        EXPECT_EQ(link().attempt_time_is_up(), c.time_is_up) << "at " << c.ms << " ms";
        EXPECT_EQ(link().last_time_check(), clock().tick_count());
    }
}

struct WindowCase {
    const char* name;
    bool network;
    double round_trip_seconds;
    int fixed_ms;  // by hand; 0: none
    int last_tick; // the last tick advance at which the attempt still runs
};

class AttemptWindow : public RigParamTest<WindowCase> {};

// A local line keeps its window exactly; a network line's first attempt on a connection waits
// 1 s before its replies have taught it more (never less than 0.2 s and the measured round
// trip), or it takes the window fixed by hand.
TEST_P(AttemptWindow, RunsOutAfterItsTicks) {
    fresh_rig();
    const WindowCase& c = GetParam();
    if (c.network) line().set_network(c.round_trip_seconds);
    link().fix_network_window(c.fixed_ms);
    clock().set_ms(ms_at_tick(10));
    link().start_attempt_clock();
    clock().set_ms(ms_at_tick(10 + c.last_tick));
    EXPECT_FALSE(link().attempt_time_is_up()) << "after " << c.last_tick << " ticks";
    clock().set_ms(ms_at_tick(10 + c.last_tick + 1));
    EXPECT_TRUE(link().attempt_time_is_up()) << "after " << c.last_tick + 1 << " ticks";
}

INSTANTIATE_TEST_SUITE_P(
    Table, AttemptWindow,
    ::testing::Values(WindowCase{"LocalLine", false, 0.0, 0, 3},
                      WindowCase{"LocalLineIgnoresTheHandSetting", false, 0.0, 1000, 3},
                      // 1 s: 18 ticks are 0.989 s, 19 are 1.044 s.
                      WindowCase{"NetworkOnLoopbackFirstAttempt", true, 0.00005, 0, 18},
                      // 0.2 s + 0.9 s = 1.1 s: 20 ticks are 1.099 s, 21 are 1.154 s.
                      WindowCase{"NetworkNeverBelowTheLocalWindowAndTheRoundTrip", true, 0.9, 0,
                                 20},
                      // 1 s by hand: 18 ticks are 0.989 s, 19 are 1.044 s.
                      WindowCase{"NetworkFixedByHand", true, 0.1, 1000, 18}),
    [](const auto& info) { return std::string(info.param.name); });

// Delivers bytes to the program once the clock has reached a moment within the attempt.
class LateReply : public RigTest {
  protected:
    void SetUp() override { link().load_frame(nullptr, 0, {Link::ACK_LENGTH, 0x80}); }
    void deliver_at(double ms, Bytes bytes) {
        idle().set_hook([this, ms, bytes, sent = false]() mutable {
            if (sent || clock().ms() < ms) return;
            sent = true;
            line().to_program(bytes.data(), bytes.size());
        });
    }
    void TearDown() override { idle().set_hook(nullptr); }
};

TEST_F(LateReply, CompletedAfterThreeTicksIsReceived) {
    deliver_at(ms_at_tick(4) - 15.0, hex("FE FE E0 80 FB FD"));
    EXPECT_EQ(link().attempt(), AttemptResult::reply);
    EXPECT_EQ(clock().tick_count(), 3);
}

TEST_F(LateReply, StillIncompleteAtTheFourthTickTimesOut) {
    deliver_at(ms_at_tick(4) - 3.0, hex("FE FE E0 80 FB FD"));
    EXPECT_EQ(link().attempt(), AttemptResult::timed_out);
    EXPECT_EQ(link().last_time_check() - link().attempt_started(), 4);
}

// The reply is taken before the time is checked in the same pass.
TEST_F(LateReply, CompletedInThePassTheTimeRunsOutIsReceived) {
    idle().set_hook([this, head = hex("FE FE E0 80 FB"), tail = hex("FD"), step = 0]() mutable {
        if (step == 0) line().to_program(head.data(), head.size());
        if (step == 1 && clock().ms() >= ms_at_tick(4)) {
            line().to_program(tail.data(), tail.size());
            step = 2;
        }
        if (step == 0) step = 1;
    });
    EXPECT_EQ(link().attempt(), AttemptResult::reply);
    EXPECT_EQ(clock().tick_count(), 4);
}

} // namespace
