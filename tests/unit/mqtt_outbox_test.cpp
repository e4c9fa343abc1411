// What the broker connection keeps and paces: the outbox's bound, the reconnect pause, the
// state's pace.
#include <gtest/gtest.h>

#include "mqtt/mqtt_outbox.h"
#include "mqtt/reconnect_pause.h"
#include "mqtt/state_pacer.h"

using namespace telvyra;

TEST(MqttOutbox, KeepsTheNewestThousandAndCountsTheDropped) {
    MqttOutbox outbox;
    for (int i = 0; i < 1203; ++i) outbox.keep({"t/event/dtmf", std::to_string(i), 1, false});
    EXPECT_EQ(outbox.size(), 1000u);
    EXPECT_EQ(outbox.take_dropped(), 203u);
    EXPECT_EQ(outbox.take_dropped(), 0u);
    const auto kept = outbox.take_all();
    ASSERT_EQ(kept.size(), 1000u);
    EXPECT_EQ(kept.front().payload, "203");
    EXPECT_EQ(kept.back().payload, "1202");
    EXPECT_EQ(outbox.size(), 0u);
}

TEST(ReconnectPause, GrowsFromOneSecondToAMinuteAndStartsAgainAfterALastingConnection) {
    ReconnectPause pause;
    const double expected[] = {1, 2, 4, 8, 16, 32, 60, 60};
    double now = 0.0;
    for (const double seconds : expected) {
        EXPECT_EQ(pause.after_failure(now), seconds);
        now += seconds;
    }
    // A broker that takes the login and drops it at once does not reset the pause.
    pause.connected(now);
    EXPECT_EQ(pause.after_failure(now + 1.0), 60.0);
    pause.connected(now + 100.0);
    EXPECT_EQ(pause.after_failure(now + 100.0 + ReconnectPause::HELD_SECONDS), 1.0);
    EXPECT_EQ(pause.after_failure(now + 200.0), 2.0);
}

TEST(StatePacer, PublishesAtMostFourTimesASecondAndTheLastStateAlways) {
    StatePacer pacer;
    EXPECT_EQ(pacer.offer("a", 10.0), "a");
    EXPECT_FALSE(pacer.offer("a", 10.5)); // unchanged: nothing to publish
    EXPECT_EQ(pacer.offer("b", 10.6), "b");
    EXPECT_FALSE(pacer.offer("c", 10.7));
    EXPECT_FALSE(pacer.offer("d", 10.8));
    EXPECT_NEAR(pacer.due_in(10.8), 0.05, 1e-9);
    EXPECT_FALSE(pacer.take_due(10.84));
    EXPECT_EQ(pacer.take_due(10.85), "d");
    EXPECT_LT(pacer.due_in(10.9), 0.0);
    EXPECT_EQ(pacer.latest(), "d");
}
