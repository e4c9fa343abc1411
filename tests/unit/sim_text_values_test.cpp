// Values as the simulator's operator types them.
#include <gtest/gtest.h>

#include "model/text_values.h"

namespace telvyra::sim {
namespace {

// Text without a point is in hertz, text with one in megahertz with at most six decimals. The
// largest value has ten digits, as many as the five BCD bytes of a frequency command can hold.
TEST(SimTextValuesTest, Frequencies) {
    struct Case {
        const char* text;
        bool ok;
        uint64_t hz;
    };
    const Case cases[] = {
        {"146520000", true, 146'520'000},
        {"146.52", true, 146'520'000},
        {"0.0125", true, 12'500},
        {"1296.0125", true, 1'296'012'500},
        {"9999999999", true, 9'999'999'999},
        {"10000000000", false, 0},
        {"146.5200001", false, 0},
        {"146,52", false, 0},
        {"", false, 0},
        {".", false, 0},
        {"1.2.3", false, 0},
        {"-5", false, 0},
    };
    for (const Case& c : cases) {
        // Set to 0 for each case, so a value left by the row before cannot pass for this one's.
        uint64_t hz = 0;
        EXPECT_EQ(parse_frequency(c.text, hz), c.ok) << c.text;
        EXPECT_EQ(hz, c.hz) << c.text; // untouched on a mistake
    }
}

TEST(SimTextValuesTest, RatesAndSeconds) {
    double value = -1;
    EXPECT_TRUE(parse_rate("0.05", value));
    EXPECT_DOUBLE_EQ(value, 0.05);
    EXPECT_TRUE(parse_rate("5%", value));
    EXPECT_DOUBLE_EQ(value, 0.05);
    // The upper end is included: 1 is a valid rate, while 1.01 and 101% lie beyond it.
    EXPECT_TRUE(parse_rate("1", value));
    EXPECT_DOUBLE_EQ(value, 1.0);
    for (const char* bad : {"1.01", "101%", "-0.1", "%", "x"})
        EXPECT_FALSE(parse_rate(bad, value)) << bad;
    EXPECT_TRUE(parse_seconds("2.5", value));
    EXPECT_DOUBLE_EQ(value, 2.5);
    EXPECT_FALSE(parse_seconds("-1", value));
}

TEST(SimTextValuesTest, TonesAndCodes) {
    int value = 0;
    EXPECT_TRUE(parse_ctcss("67.0", value));
    EXPECT_EQ(value, 670);
    EXPECT_TRUE(parse_ctcss("254.1", value));
    EXPECT_EQ(value, 2541);
    // Exactly one decimal is required, so both 67 and 67.05 fail.
    for (const char* bad : {"67", "67.05", "0.0", "abc"})
        EXPECT_FALSE(parse_ctcss(bad, value)) << bad;
    EXPECT_TRUE(parse_dcs("023", value));
    EXPECT_EQ(value, 23);
    // A code is three octal digits and not zero: 23 is too short, 089 has digits above 7, and 0000
    // is too long.
    for (const char* bad : {"23", "089", "0000", "000"})
        EXPECT_FALSE(parse_dcs(bad, value)) << bad;
    EXPECT_EQ(ctcss_text(670), "67.0");
    EXPECT_EQ(dcs_text(23), "023");
    EXPECT_EQ(frequency_text(146'520'000), "146.520000 MHz");
}

} // namespace
} // namespace telvyra::sim
