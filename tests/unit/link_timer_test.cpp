// The attempt clock: an attempt ends once the tick count has advanced by 4 (more than 0.2 s).
#include <gtest/gtest.h>

#include "link/comm_loop.h"
#include "link/result_codes.h"
#include "platform/clock.h"
#include "platform_doubles.h"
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
        int16_t result;
    } const cases[] = {
        {ms_at_tick(10), 0},
        {ms_at_tick(13), 0},
        {ms_at_tick(14) - 0.02, 0},
        {ms_at_tick(14), RESULT_TIMEOUT},
        {ms_at_tick(15), RESULT_TIMEOUT},
    };
    manual_clock_set_ms(ms_at_tick(10) + 30.0); // the attempt starts within tick 10
    timer_start = tick_count();
    ASSERT_EQ(timer_start, 10);
    for (const auto& c : cases) {
        manual_clock_set_ms(c.ms);
        EXPECT_EQ(comm_timer(), c.result) << "at " << c.ms << " ms";
        EXPECT_EQ(timer_stop, tick_count());
    }
}

// Delivers bytes to the program once the clock has reached a moment within the attempt.
class LateReply : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_link();
        command[0] = FRAME_END_MARK;
        expected = 4;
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
    EXPECT_EQ(comm_loop(), RESULT_VALID);
    EXPECT_EQ(tick_count(), 3);
}

TEST_F(LateReply, StillIncompleteAtTheFourthTickTimesOut) {
    deliver_at(ms_at_tick(4) - 3.0, hex("FE FE E0 80 FB FD"));
    EXPECT_EQ(comm_loop(), RESULT_TIMEOUT);
    EXPECT_EQ(timer_stop - timer_start, 4);
}

// The reply is taken before the time is checked in the same pass.
TEST_F(LateReply, CompletedInThePassTheTimeRunsOutIsReceived) {
    const Bytes head = hex("FE FE E0 80 FB");
    serial_double_to_program(head.data(), head.size());
    deliver_at(ms_at_tick(4), hex("FD"));
    EXPECT_EQ(comm_loop(), RESULT_VALID);
    EXPECT_EQ(tick_count(), 4);
}

} // namespace
