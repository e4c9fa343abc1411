/*
 * Checks how timeout() updates count and previous for the result of one attempt. The parameterised
 * test sets both before the call, so no row depends on the one before it.
 */
#include <gtest/gtest.h>

#include "link/result_codes.h"
#include "link/timeout.h"

using namespace telvyra;

struct TimeoutCase {
    int16_t previous_before, result, count_before, count_after, previous_after;
};

class TimeoutTable : public ::testing::TestWithParam<TimeoutCase> {};

TEST_P(TimeoutTable, BooksOneAttempt) {
    const TimeoutCase& c = GetParam();
    previous = c.previous_before;
    count = c.count_before;
    timeout(c.result);
    EXPECT_EQ(count, c.count_after);
    EXPECT_EQ(previous, c.previous_after);
}

// A reply clears the count only after a time-out (4 to 0); after another reply, 3 stays 3. With
// previous at 0, a time-out is not counted.
INSTANTIATE_TEST_SUITE_P(
    AllRows, TimeoutTable,
    ::testing::Values(TimeoutCase{RESULT_TIMEOUT, RESULT_TIMEOUT, 2, 3, RESULT_TIMEOUT},
                      TimeoutCase{RESULT_VALID, RESULT_TIMEOUT, 0, 1, RESULT_TIMEOUT},
                      TimeoutCase{RESULT_TIMEOUT, RESULT_VALID, 4, 0, RESULT_VALID},
                      TimeoutCase{RESULT_VALID, RESULT_VALID, 3, 3, RESULT_VALID},
                      TimeoutCase{0, RESULT_TIMEOUT, 0, 0, RESULT_TIMEOUT},
                      TimeoutCase{0, RESULT_VALID, 0, 0, RESULT_VALID}));
