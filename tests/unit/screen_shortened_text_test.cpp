// Text shortened in the middle: whole when it fits, else its start and end around the dots,
// never wider than asked.
#include <gtest/gtest.h>

#include <string>

#include "screen/shortened_text.h"

using namespace telvyra;

namespace {

const std::string BY_ID = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0";

TEST(ShortenedInMiddle, KeepsStartAndEnd) {
    const struct {
        std::string text;
        int width;
        std::string shown;
    } cases[] = {
        {"/dev/ttyS0", 14, "/dev/ttyS0"},
        {"/dev/ttyUSB0", 12, "/dev/ttyUSB0"}, // exactly fits
        {"/dev/ttyUSB10", 12, "/dev...USB10"},
        {BY_ID, 14, "/dev/...-port0"},
        {BY_ID, 20, "/dev/ser...f00-port0"},
        {"tcp:receiver.shack.example.org:4001", 14, "tcp:r...g:4001"},
        {"abcdef", 4, "...f"},
        {"abcdef", 3, "..."},
        {"abcdef", 2, ".."},
        {"abcdef", 0, ""},
        {"", 5, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " in " + std::to_string(c.width));
        const std::string shown = shortened_in_middle(c.text, c.width);
        EXPECT_EQ(shown, c.shown);
        EXPECT_LE(static_cast<int>(shown.size()), std::max(c.width, 0));
    }
}

} // namespace
