// Texts shortened in the middle to fit a width.
#include <gtest/gtest.h>

#include <string>

#include "screen/text_fit.h"

namespace {

using telvyra::shorten_middle;

// Checks that a text which fits comes back unchanged and a longer one keeps both ends around three
// dots. Width 10 leaves seven characters, four for the start and three for the end; below width 3
// the dots themselves are cut.
TEST(ShortenMiddle, KeepsStartAndEndAroundTheMarker) {
    const struct {
        std::string text;
        std::size_t width;
        std::string fitted;
    } cases[] = {
        {"/dev/ttyUSB0", 12, "/dev/ttyUSB0"},
        {"/dev/ttyUSB0", 40, "/dev/ttyUSB0"},
        {"/dev/ttyUSB0", 11, "/dev...USB0"},
        {"/dev/ttyUSB0", 10, "/dev...SB0"},
        {"abcdefgh", 4, "a..."},
        {"abcdefgh", 3, "..."},
        {"abcdefgh", 2, ".."},
        {"abcdefgh", 0, ""},
        {"", 5, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " in " + std::to_string(c.width));
        const std::string fitted = shorten_middle(c.text, c.width);
        EXPECT_EQ(fitted, c.fitted);
        EXPECT_LE(fitted.size(), c.width);
    }
}

} // namespace
