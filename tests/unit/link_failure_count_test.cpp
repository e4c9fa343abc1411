// The failure count: how each attempt's result is booked.
#include <gtest/gtest.h>

#include <optional>

#include "link/link.h"
#include "rig_test.h"

using namespace telvyra;
using namespace telvyra::test;

namespace {

// Books single results straight into the link, with no frame sent, so the counting rule is tested
// apart from the exchange loop. Each case presets the count and the previous result, books one
// result and reads both back.
constexpr std::optional<AttemptResult> NONE; // just after the search's restart
constexpr AttemptResult REPLY = AttemptResult::reply, TIMED_OUT = AttemptResult::timed_out;

struct TimeoutCase {
    std::optional<AttemptResult> previous_before;
    AttemptResult result;
    int count_before, count_after;
    AttemptResult previous_after;
};

class TimeoutTable : public RigParamTest<TimeoutCase> {
  protected:
};

TEST_P(TimeoutTable, BooksOneAttempt) {
    const TimeoutCase& c = GetParam();
    link().preset(c.count_before, c.previous_before);
    link().book(c.result);
    EXPECT_EQ(link().failed_attempts(), c.count_after);
    EXPECT_EQ(link().previous_result(), c.previous_after);
}

// A reply clears the count only when it follows a time-out: 4 becomes 0, but 3 after an earlier
// reply stays 3. With no previous result a time-out leaves 0, yet it is remembered, so the next
// one counts.
INSTANTIATE_TEST_SUITE_P(AllRows, TimeoutTable,
                         ::testing::Values(TimeoutCase{TIMED_OUT, TIMED_OUT, 2, 3, TIMED_OUT},
                                           TimeoutCase{REPLY, TIMED_OUT, 0, 1, TIMED_OUT},
                                           TimeoutCase{TIMED_OUT, REPLY, 4, 0, REPLY},
                                           TimeoutCase{REPLY, REPLY, 3, 3, REPLY},
                                           TimeoutCase{NONE, TIMED_OUT, 0, 0, TIMED_OUT},
                                           TimeoutCase{NONE, REPLY, 0, 0, REPLY}));

using FailureLimit = RigTest;

TEST_F(FailureLimit, TheFifthCountedTimeOutFailsTheLink) {
    // The limit is reached at 5: a count of 4 still leaves the link working.
    link().preset(4, TIMED_OUT);
    EXPECT_FALSE(link().failed());
    link().book(TIMED_OUT);
    EXPECT_TRUE(link().failed());
}

} // namespace
