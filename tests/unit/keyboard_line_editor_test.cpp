// The line editor: each key's effect on the typed text.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "keyboard/line_editor.h"
#include "platform_doubles.h"
#include "rig_test.h"
#include "scripted_peer.h"

using namespace telvyra;
using namespace telvyra::test;

namespace {

// The byte handed out is the scan code plus 127: hex 48 is 72, and 72 + 127 = 199.
constexpr uint16_t UP_ARROW = 0x4800;  // no character code: handed out as 199
constexpr uint16_t PAGE_UP_CHAR = 133; // a character code above 127
constexpr uint16_t CTRL_S = 0x1F13;
constexpr uint16_t CTRL_X = 0x2D18;
constexpr uint16_t ESC = 0x011B;
constexpr uint16_t BACKSPACE = 0x0E08;
constexpr uint16_t ENTER = 0x1C0D;

// The returns have one entry for each key, ignored keys included. The text is compared up to its
// ending zero, and the error values only as zero or not.
struct EditCase {
    const char* name;
    const char* text_before; // key_buf's text, with pos at its end
    int16_t input_error_before;
    std::vector<uint16_t> keys;
    std::vector<std::string> returns;
    const char* text_after;
    // After Enter this is 0 while the text stays, so the caller can still read what was typed.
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

// Both operands are std types, so argument-dependent lookup would not find this operator; it works
// because the cases below stand in the same namespace.
std::vector<uint16_t> operator+(std::vector<uint16_t> a, const std::vector<uint16_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// What a key did: the character typed, or the name of what it did.
std::string shown(const EditedKey& key) {
    if (key.kind == EditedKey::Kind::character) return std::string(1, key.character);
    return name_of(key.kind);
}

class LineEditing : public RigParamTest<EditCase> {
  protected:
    LineEditor editor;
};

TEST_P(LineEditing, OneKeyPerCall) {
    const EditCase& c = GetParam();
    char before[LineEditor::BUFFER_SIZE];
    std::memset(before, 'z', sizeof before); // older characters behind the text
    // strcpy leaves the z characters behind its ending zero. Typing 1 on an empty line overwrites
    // that zero, so unless the editor writes a new one behind the 1, the text runs on into the z
    // and the comparison fails.
    std::strcpy(before, c.text_before);
    editor.preset(before, static_cast<int>(std::strlen(c.text_before)), c.input_error_before != 0);

    std::vector<std::string> returns;
    for (const uint16_t key : c.keys) {
        keyboard().push(key);
        keys().capture();
        returns.push_back(shown(editor.take_key(keys())));
    }
    EXPECT_EQ(returns, c.returns);
    EXPECT_EQ(std::string(editor.text()), c.text_after);
    EXPECT_EQ(editor.position(), c.pos_after);
    EXPECT_EQ(editor.input_error(), c.input_error_after != 0);
    // Ignored keys have to be taken as well: one left waiting would block the key buffer, which
    // reads nothing more while a key is unread.
    EXPECT_EQ(shown(editor.take_key(keys())), "none") << "no key waits any more";
}

// The buffer takes 12 characters. The thirteenth, M, is still reported as a character, so a caller
// cannot tell from the result that it was dropped. Codes 127 and above, arrows and CTRL-S are used
// up without a result. Esc reports itself and leaves text and position alone; clearing them is up
// to the caller. The error flag outlasts backspace and Enter and goes with the next printable
// character.
INSTANTIATE_TEST_SUITE_P(
    Keys, LineEditing,
    ::testing::Values(
        EditCase{"DigitsPointEnter",
                 "",
                 0,
                 typed("146.52") + std::vector<uint16_t>{ENTER},
                 {"1", "4", "6", ".", "5", "2", "enter"},
                 "146.52",
                 0,
                 0},
        EditCase{"ThirteenthCharacterChangesNothing",
                 "",
                 0,
                 typed("ABCDEFGHIJKLM"),
                 {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M"},
                 "ABCDEFGHIJKL",
                 12,
                 0},
        EditCase{"BackspaceThenType",
                 "",
                 0,
                 typed("12") + std::vector<uint16_t>{BACKSPACE, '3'},
                 {"1", "2", "backspace", "3"},
                 "13",
                 2,
                 0},
        EditCase{"ArrowIgnored", "14", 0, {UP_ARROW}, {"none"}, "14", 2, 0},
        EditCase{"HighCharacterCodeIgnored", "14", 0, {PAGE_UP_CHAR}, {"none"}, "14", 2, 0},
        EditCase{"DeleteCharacterIgnored", "14", 0, {127}, {"none"}, "14", 2, 0},
        EditCase{"CtrlSIgnored", "14", 0, {CTRL_S}, {"none"}, "14", 2, 0},
        EditCase{"CtrlXExits", "14", 0, {CTRL_X}, {"exit"}, "14", 2, 0},
        EditCase{"EscLeavesTheText", "14", 0, {ESC}, {"escape"}, "14", 2, 0},
        EditCase{"SpaceAndLettersAreText", "", 0, typed("a +"), {"a", " ", "+"}, "a +", 3, 0},
        EditCase{"ErrorSurvivesBackspaceAndEnter",
                 "1",
                 1,
                 {BACKSPACE, ENTER},
                 {"backspace", "enter"},
                 "",
                 0,
                 1},
        EditCase{"PrintableClearsError", "", 1, typed("7"), {"7"}, "7", 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

using LineEditorBuffer = RigTest;

// The position must not fall below 0, yet the byte at it is still cleared: the x put there
// beforehand has to become the ending zero.
TEST_F(LineEditorBuffer, BackspaceOnEmptyLineZeroesTheFirstByte) {
    LineEditor editor;
    editor.preset({'x'}, 0, false);
    keyboard().push(BACKSPACE);
    keys().capture();
    EXPECT_EQ(editor.take_key(keys()).kind, EditedKey::Kind::backspace);
    EXPECT_EQ(editor.text()[0], 0);
    EXPECT_EQ(editor.position(), 0);
}

} // namespace
