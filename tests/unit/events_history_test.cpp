// The history of transmissions: newest first, a transmission on the air replaced by its end,
// an earlier run's behind everything heard since, and no more than the last 1,000.
#include <gtest/gtest.h>

#include <vector>

#include "events/transmission_history.h"

using namespace telvyra;

namespace {

// Feeds a TransmissionHistory with begin and end events and with rows of an earlier run, then
// reads it back by position. Transmissions are told apart by frequency alone, so a list of numbers
// is enough to check the order. An entry is on the air from its begin until the matching end takes
// its place, and position 0 is the newest.
Transmission on(uint32_t hertz) {
    Transmission t;
    t.frequency_hz = hertz;
    return t;
}

std::vector<uint32_t> newest_first(const TransmissionHistory& history) {
    std::vector<uint32_t> out;
    for (std::size_t i = 0; i < history.size(); ++i)
        out.push_back(history.newest(i).transmission.frequency_hz);
    return out;
}

void begin(TransmissionHistory& history, const Transmission& t) {
    // The event carries only a pointer. Temporaries such as on(2) live just until the call
    // returns, so the history has to keep its own copy.
    history.on_event({.kind = EventKind::transmission_began, .transmission = &t});
}
void end(TransmissionHistory& history, const Transmission& t) {
    history.on_event({.kind = EventKind::transmission_ended, .transmission = &t});
}

TEST(TransmissionHistory, OneOnTheAirIsReplacedByItsEnd) {
    TransmissionHistory history;
    Transmission t = on(146'520'000);
    begin(history, t);
    ASSERT_EQ(history.size(), 1u);
    EXPECT_TRUE(history.newest(0).on_air);
    t.duration_seconds = 4.5;
    t.label = "Club net";
    // The end comes with a duration and a label the begin did not have; the one entry must show
    // both rather than be joined by a second.
    end(history, t);
    ASSERT_EQ(history.size(), 1u);
    EXPECT_FALSE(history.newest(0).on_air);
    EXPECT_EQ(history.newest(0).transmission.duration_seconds, 4.5);
    EXPECT_EQ(history.newest(0).transmission.label, "Club net");
}

TEST(TransmissionHistory, AnEndWithoutItsBeginningStillCounts) {
    TransmissionHistory history;
    // With no begin to replace, this end adds an entry. The begin and end of 2 make one more, so
    // two entries remain.
    end(history, on(1));
    begin(history, on(2));
    end(history, on(2));
    EXPECT_EQ(newest_first(history), (std::vector<uint32_t>{2, 1}));
}

TEST(TransmissionHistory, AnEarlierRunStaysBehindWhatWasHeardSince) {
    TransmissionHistory history;
    end(history, on(10));
    begin(history, on(11));
    // The earlier run is given oldest first, so 3 becomes the newest of its three and comes right
    // behind 10.
    history.add_earlier({on(1), on(2), on(3)});
    EXPECT_EQ(newest_first(history), (std::vector<uint32_t>{11, 10, 3, 2, 1}));
    EXPECT_TRUE(history.newest(0).on_air);
    // The one on the air still ends in its place.
    end(history, on(11));
    EXPECT_EQ(newest_first(history), (std::vector<uint32_t>{11, 10, 3, 2, 1}));
    EXPECT_FALSE(history.newest(0).on_air);
}

TEST(TransmissionHistory, WrapsPastAThousandKeepingTheNewest) {
    TransmissionHistory history;
    std::vector<Transmission> earlier;
    for (uint32_t n = 0; n < 1500; ++n)
        earlier.push_back(on(n));
    // Of 0 to 1499 only the last 1,000 fit, so the oldest entry kept is 500.
    history.add_earlier(earlier);
    ASSERT_EQ(history.size(), TransmissionHistory::CAPACITY);
    EXPECT_EQ(history.newest(0).transmission.frequency_hz, 1499u);
    EXPECT_EQ(history.newest(999).transmission.frequency_hz, 500u);
    // One more than the capacity: 10,000 to 11,000 are added, the earlier run is pushed out
    // entirely and 10,000 after it, leaving 10,001 as the oldest.
    for (uint32_t n = 0; n < 1001; ++n)
        end(history, on(10'000 + n));
    ASSERT_EQ(history.size(), TransmissionHistory::CAPACITY);
    EXPECT_EQ(history.newest(0).transmission.frequency_hz, 11'000u);
    EXPECT_EQ(history.newest(999).transmission.frequency_hz, 10'001u);
}

} // namespace
