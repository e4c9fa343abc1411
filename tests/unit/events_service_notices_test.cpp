// The notices to the service manager: ready once the search has started, the status at most
// once a second and always its newest, the watchdog twice per interval, and nothing else.
#include <gtest/gtest.h>

#include <string>

#include "events/service_notices.h"

using namespace telvyra;

namespace {

// Checks the texts ServiceNotices hands out for the service manager, using times passed in as
// plain seconds so that nothing has to wait. News comes in through searching() and on_event();
// take_due(now) returns what is to be sent at that moment, and the same notice is not returned
// twice. due_in(now) tells how long a loop may sleep: zero means at once, a negative number that
// nothing is planned. Calls must therefore follow the order of their times, as each test does.
ReceiverSnapshot tuned(uint32_t hz, Modulation modulation, bool open) {
    ReceiverSnapshot receiver;
    receiver.frequency_hz = hz;
    receiver.modulation = modulation;
    receiver.squelch_open = open;
    return receiver;
}

// Keeps only the pointer, so the snapshot must live until on_event() has returned. Null is for
// kinds that tell nothing about the receiver.
Event event_of(EventKind kind, const ReceiverSnapshot* receiver) {
    Event event;
    event.kind = kind;
    event.receiver = receiver;
    return event;
}

TEST(ServiceStatusText, NamesFrequencyModulationAndSquelch) {
    EXPECT_EQ(service_status_text(tuned(146520000, Modulation::narrow_fm, true)),
              "146.5200 MHz narrow FM, squelch open");
    EXPECT_EQ(service_status_text(tuned(98700000, Modulation::wide_fm, false)),
              "98.7000 MHz wide FM, squelch closed");
    // Four decimals are shown: 1300012345 Hz is 1300.012345 MHz and reads as 1300.0123.
    EXPECT_EQ(service_status_text(tuned(1300012345, Modulation::am, false)),
              "1300.0123 MHz AM, squelch closed");
}

TEST(ServiceNotices, SayNothingBeforeTheSearchWithoutAWatchdog) {
    ServiceNotices notices;
    EXPECT_EQ(notices.take_due(0.0), "");
    EXPECT_LT(notices.due_in(0.0), 0.0);
}

TEST(ServiceNotices, TellReadyOnceWithTheFirstStatus) {
    ServiceNotices notices;
    notices.searching("/dev/ttyUSB0");
    EXPECT_EQ(notices.due_in(5.0), 0.0);
    // Readiness and the first status leave together in one text, one assignment a line.
    EXPECT_EQ(notices.take_due(5.0), "READY=1\nSTATUS=searching on /dev/ttyUSB0\n");
    EXPECT_EQ(notices.take_due(5.1), "");
    EXPECT_LT(notices.due_in(5.1), 0.0);
    // Found, lost and searching again: never ready a second time.
    const ReceiverSnapshot found = tuned(146520000, Modulation::narrow_fm, false);
    notices.on_event(event_of(EventKind::link_found, &found));
    EXPECT_EQ(notices.take_due(7.0), "STATUS=146.5200 MHz narrow FM, squelch closed\n");
    notices.on_event(event_of(EventKind::link_lost, nullptr));
    notices.searching("/dev/ttyUSB0");
    EXPECT_EQ(notices.take_due(9.0), "STATUS=searching on /dev/ttyUSB0\n");
}

TEST(ServiceNotices, TellTheNewestStatusAtMostOnceASecond) {
    ServiceNotices notices;
    notices.searching("tcp:shack:4001");
    EXPECT_EQ(notices.take_due(10.0), "READY=1\nSTATUS=searching on tcp:shack:4001\n");
    const ReceiverSnapshot first = tuned(146520000, Modulation::narrow_fm, false);
    const ReceiverSnapshot second = tuned(145500000, Modulation::narrow_fm, false);
    notices.on_event(event_of(EventKind::link_found, &first));
    notices.on_event(event_of(EventKind::frequency_changed, &second));
    EXPECT_EQ(notices.take_due(10.4), "") << "within the second of the last status";
    // The last status went out at 10.0, so the next may go at 11.0, which is 0.6 seconds away. Of
    // the two changes made meanwhile only the newer is ever told.
    EXPECT_NEAR(notices.due_in(10.4), 0.6, 1e-9);

    Transmission heard;
    heard.frequency_hz = 145500000;
    Event began;
    began.kind = EventKind::transmission_began;
    began.transmission = &heard;
    // The event has no receiver snapshot; that a transmission began is itself enough to make the
    // status say the squelch is open.
    notices.on_event(began);
    EXPECT_EQ(notices.take_due(11.0), "STATUS=145.5000 MHz narrow FM, squelch open\n");
    Event ended;
    ended.kind = EventKind::transmission_ended;
    ended.transmission = &heard;
    notices.on_event(ended);
    EXPECT_EQ(notices.take_due(12.5), "STATUS=145.5000 MHz narrow FM, squelch closed\n");
    // A status that came back to the one told is not told again.
    notices.on_event(began);
    notices.on_event(ended);
    // Open and closed again between two calls leaves the text told at 12.5, so there is nothing to
    // send although far more than a second has passed.
    EXPECT_EQ(notices.take_due(20.0), "");
    // Frames on the line change nothing.
    notices.on_event(event_of(EventKind::frame_sent, nullptr));
    EXPECT_EQ(notices.take_due(30.0), "");
}

TEST(ServiceNotices, PingTheWatchdogTwicePerInterval) {
    // An interval of 10 seconds means a ping every 5: the first at 100.0, nothing at 104.9, the
    // next at 105.0.
    ServiceNotices notices(10.0);
    EXPECT_EQ(notices.take_due(100.0), "WATCHDOG=1\n") << "at once, before the search";
    EXPECT_NEAR(notices.due_in(100.0), 5.0, 1e-9);
    EXPECT_EQ(notices.take_due(104.9), "");
    notices.searching("/dev/ttyS0");
    // Status and ping fall due together and are returned as one text.
    EXPECT_EQ(notices.take_due(105.0), "READY=1\nSTATUS=searching on /dev/ttyS0\nWATCHDOG=1\n");
    EXPECT_NEAR(notices.due_in(106.0), 4.0, 1e-9);
    // A loop that comes late pings at once when it comes.
    EXPECT_EQ(notices.due_in(130.0), 0.0);
    // The pings missed since 110.0 are not made up for; one is sent.
    EXPECT_EQ(notices.take_due(130.0), "WATCHDOG=1\n");
}

} // namespace
