#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "keyboard/line_editor.h"
#include "link/key_buffer.h"
#include "platform_doubles.h"
#include "scripted_peer.h"

using namespace telvyra;

namespace {

constexpr uint16_t UP_ARROW = 0x4800;  // no character code: handed out as 199
constexpr uint16_t PAGE_UP_CHAR = 133; // a character code above 127
constexpr uint16_t CTRL_S = 0x1F13;
constexpr uint16_t CTRL_X = 0x2D18;
constexpr uint16_t ESC = 0x011B;
constexpr uint16_t BACKSPACE = 0x0E08;
constexpr uint16_t ENTER = 0x1C0D;

struct EditCase {
    const char* name;
    const char* text_before; // key_buf's text, with pos at its end
    int16_t input_error_before;
    std::vector<uint16_t> keys;
    std::vector<int16_t> returns;
    const char* text_after;
    int16_t pos_after;
    int16_t input_error_after;
};

void PrintTo(const EditCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<uint16_t> typed(const char* text) {
    std::vector<uint16_t> keys;
    for (const char* c = text; *c; ++c)
        keys.push_back(static_cast<uint8_t>(*c));
    return keys;
}

std::vector<uint16_t> operator+(std::vector<uint16_t> a, const std::vector<uint16_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class LineEditor : public ::testing::TestWithParam<EditCase> {
  protected:
    void SetUp() override { test::reset_link(); }
};

TEST_P(LineEditor, OneKeyPerCall) {
    const EditCase& c = GetParam();
    std::memset(key_buf, 'z', sizeof key_buf); // older characters behind the text
    std::strcpy(key_buf, c.text_before);
    pos = static_cast<int16_t>(std::strlen(c.text_before));
    input_error = c.input_error_before;

    std::vector<int16_t> returns;
    for (const uint16_t key : c.keys) {
        keyboard_double_push(key);
        scan_kb();
        returns.push_back(Get_serial_digit());
    }
    EXPECT_EQ(returns, c.returns);
    EXPECT_EQ(std::string(key_buf), c.text_after);
    EXPECT_EQ(pos, c.pos_after);
    EXPECT_EQ(input_error, c.input_error_after);
    EXPECT_EQ(Get_serial_digit(), 0) << "no key waits any more";
}

INSTANTIATE_TEST_SUITE_P(
    Keys, LineEditor,
    ::testing::Values(
        EditCase{"DigitsPointEnter",
                 "",
                 0,
                 typed("146.52") + std::vector<uint16_t>{ENTER},
                 {49, 52, 54, 46, 53, 50, 13},
                 "146.52",
                 0,
                 0},
        EditCase{"ThirteenthCharacterChangesNothing",
                 "",
                 0,
                 typed("ABCDEFGHIJKLM"),
                 {65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77},
                 "ABCDEFGHIJKL",
                 12,
                 0},
        EditCase{"BackspaceThenType",
                 "",
                 0,
                 typed("12") + std::vector<uint16_t>{BACKSPACE, '3'},
                 {49, 50, 8, 51},
                 "13",
                 2,
                 0},
        EditCase{"ArrowIgnored", "14", 0, {UP_ARROW}, {0}, "14", 2, 0},
        EditCase{"HighCharacterCodeIgnored", "14", 0, {PAGE_UP_CHAR}, {0}, "14", 2, 0},
        EditCase{"DeleteCharacterIgnored", "14", 0, {127}, {0}, "14", 2, 0},
        EditCase{"CtrlSIgnored", "14", 0, {CTRL_S}, {0}, "14", 2, 0},
        EditCase{"CtrlXExits", "14", 0, {CTRL_X}, {19}, "14", 2, 0},
        EditCase{"EscLeavesTheText", "14", 0, {ESC}, {27}, "14", 2, 0},
        EditCase{"SpaceAndLettersAreText", "", 0, typed("a +"), {97, 32, 43}, "a +", 3, 0},
        EditCase{"ErrorSurvivesBackspaceAndEnter", "1", 1, {BACKSPACE, ENTER}, {8, 13}, "", 0, 1},
        EditCase{"PrintableClearsError", "", 1, typed("7"), {55}, "7", 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LineEditorBuffer, BackspaceOnEmptyLineZeroesTheFirstByte) {
    test::reset_link();
    std::strcpy(key_buf, "x");
    pos = 0;
    keyboard_double_push(BACKSPACE);
    scan_kb();
    EXPECT_EQ(Get_serial_digit(), 8);
    EXPECT_EQ(key_buf[0], 0);
    EXPECT_EQ(pos, 0);
}

} // namespace
