// A field of the screen: its colours, a change of its text drawn the short way against blanking
// and drawing anew, the cut to 78 characters, removing, showing and the highlighted letter.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>

#include "screen/field.h"
#include "screen_checks.h"
#include "terminal/console.h"
#include "terminal/screen_model.h"

using namespace telvyra;
using namespace telvyra::test;

namespace {

// Checks Field by drawing on a Console held in memory and reading back its cells, cursor and
// selected colours. One table covers how colours out of range fall back. A second runs each change
// of text or colours twice from the same start, once through Field and once by plain console
// calls, and compares the pictures left behind. The remaining tests look at single rules, such as
// the cut, removal and the highlighted letter. A Field draws as soon as it is constructed, so the
// window and the cursor have to be set before that.
class FieldTest : public ::testing::Test {
  protected:
    // googletest makes a new fixture for every test, so the console is new and cleared each time;
    // the test of the empty text counts on finding colour 7 in an untouched cell.
    void SetUp() override { clear_screen(console); }

    Console console;
};

enum class ColourOp { construct, color, highlight };

// fore and back are what goes in, fg, bg and blink what must be seen. A foreground from 128 up
// means blinking: 130 is 128 + 2, so it is drawn as 2 and blinks.
struct ColourCase {
    const char* name;
    ColourOp op;
    int16_t fore, back;
    int fg, bg; // as drawn on the screen
    bool blink;
};

class FieldColours : public FieldTest, public ::testing::WithParamInterface<ColourCase> {};

// The text "Ab" at column 10, row 3; for Highlight the letter b (column 11) is the drawn cell.
TEST_P(FieldColours, FallBackOrPass) {
    const ColourCase& c = GetParam();
    switch (c.op) {
    case ColourOp::construct: {
        Field field(console, "Ab", 10, 3, c.fore, c.back);
        expect_drawn(console, 10, 3, "Ab", c.fg, c.bg, c.blink);
        break;
    }
    // The field starts on background 1, so a bad background that falls back to 0 can be told from
    // one that was merely left alone. The fallback here is black without blinking, unlike the
    // blinking 4 of the constructor.
    case ColourOp::color: {
        Field field(console, "Ab", 10, 3, 12, 1);
        field.set_color(c.fore, c.back);
        expect_drawn(console, 10, 3, "Ab", c.fg, c.bg, c.blink);
        break;
    }
    // Only the foreground is passed on; c.back plays no part. The A is checked too, since the
    // highlight must change the one cell and leave its neighbour in 12.
    case ColourOp::highlight: {
        Field field(console, "Ab", 10, 3, 12, 0);
        field.highlight('b', c.fore);
        expect_drawn(console, 10, 3, "A", 12);
        expect_drawn(console, 11, 3, "b", c.fg, c.bg, c.blink);
        break;
    }
    }
}

// The lambda turns each case's name into the end of the test's name, so names must be unique and
// made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Table, FieldColours,
    ::testing::Values(ColourCase{"ConstructValid", ColourOp::construct, 14, 2, 14, 2, false},
                      ColourCase{"ConstructBlinking", ColourOp::construct, 130, 0, 2, 0, true},
                      ColourCase{"ConstructBadForeground", ColourOp::construct, 20, 0, 15, 4, true},
                      ColourCase{"ConstructNegativeForeground", ColourOp::construct, -1, 0, 15, 4,
                                 true},
                      ColourCase{"ConstructBadBackgroundBlinksForeground", ColourOp::construct, 7,
                                 16, 7, 4, true},
                      ColourCase{"ConstructBothBad", ColourOp::construct, 200, 200, 15, 4, true},
                      ColourCase{"ColorValid", ColourOp::color, 11, 3, 11, 3, false},
                      ColourCase{"ColorBothBad", ColourOp::color, 20, -1, 15, 0, false},
                      ColourCase{"ColorBadBackgroundOnly", ColourOp::color, 14, 144, 14, 0, false},
                      ColourCase{"HighlightValid", ColourOp::highlight, 14, 0, 14, 0, false},
                      ColourCase{"HighlightBlinking", ColourOp::highlight, 142, 0, 14, 0, true},
                      ColourCase{"HighlightBad", ColourOp::highlight, 200, 0, 15, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A change of text or colours must leave exactly what blanking the old text and drawing anew
// leaves: every cell, the cursor, whether the next character still lands, and the colours
// selected. The long way is written out here with the console's own calls.
enum class ChangeOp { text, color, color_and_text };
// Where the cursor stands before the change. With past_end the window's last cell has just been
// written, the state in which a further character may not land.
enum class CursorStart { elsewhere, at_place, past_end };

struct ChangeCase {
    const char* name;
    int left, top, right, bottom; // the window
    int16_t x, y;
    const char* old_text;
    const char* new_text;
    CursorStart start;
};

// googletest finds this overload by its argument and prints the name; without it a failure would
// show the struct as raw bytes.
void PrintTo(const ChangeCase& c, std::ostream* os) {
    *os << c.name;
}

// All that a change can leave behind, held as a copy so that two runs on one console can be
// compared.
struct Picture {
    std::string cells;
    int column, row, foreground, background;
    bool operator==(const Picture&) const = default;
};

// The length is given explicitly because the cells may hold zero bytes, which would otherwise end
// the string early.
Picture picture(const Console& console) {
    const ScreenModel& model = console.model();
    return {std::string(reinterpret_cast<const char*>(model.cells), sizeof model.cells),
            console.cursor_column(), console.cursor_row(), console.selected_foreground(),
            console.selected_background()};
}

// The picture after the change, and after one more character written at the cursor (whether
// it lands tells whether the window's end was passed).
std::pair<Picture, Picture> pictures_after(Console& console) {
    // Must be taken before put(), which alters both cells and cursor.
    const Picture changed = picture(console);
    console.put('#');
    return {changed, picture(console)};
}

// Four different values, so that a mixed-up foreground and background or a colour left from before
// shows in the picture.
constexpr int16_t OLD_FORE = 14, OLD_BACK = 1, NEW_FORE = 11, NEW_BACK = 2;

// Brings the console to the same start for both runs. The dots make a written blank differ from a
// cell never touched. The cursor is placed last, because constructing the field moves it.
Field prepared(Console& console, const ChangeCase& c) {
    fill_screen(console, '.');
    console.window(c.left, c.top, c.right, c.bottom);
    Field field(console, c.old_text, c.x, c.y, OLD_FORE, OLD_BACK);
    switch (c.start) {
    case CursorStart::elsewhere:
        console.go_to(2, 2);
        break;
    case CursorStart::at_place:
        console.go_to(c.x, c.y);
        break;
    case CursorStart::past_end:
        // Positions count from the window's corner: for the window 23, 8 to 62, 20 the last cell
        // is column 62 - 23 + 1 = 40, row 20 - 8 + 1 = 13.
        console.go_to(c.right - c.left + 1, c.bottom - c.top + 1);
        console.put('E');
        break;
    }
    return field;
}

void long_way(Console& console, const ChangeCase& c, ChangeOp op) {
    // Cut as the field cuts, so that 100 letters count as 78 both when blanked and when drawn.
    const std::string old_kept = std::string(c.old_text).substr(0, FIELD_TEXT_SIZE - 1);
    const std::string kept = std::string(c.new_text).substr(0, FIELD_TEXT_SIZE - 1);
    const std::string blanks(old_kept.size(), ' '); // the blanking covers the old text
    // Goes back to the place and selects colours before every write, even for an empty text, which
    // therefore still moves the cursor and changes the selection.
    const auto draw = [&](int16_t fore, int16_t back, const char* text) {
        console.go_to(c.x, c.y);
        console.foreground(fore);
        console.background(back);
        console.write(text);
    };
    // A change of both is a change of colours followed by a change of text, so the old text is
    // drawn once in the new colours before it is blanked again.
    if (op == ChangeOp::color || op == ChangeOp::color_and_text) {
        draw(0, 0, blanks.c_str());
        draw(NEW_FORE, NEW_BACK, old_kept.c_str());
    }
    const int16_t fore = op == ChangeOp::text ? OLD_FORE : NEW_FORE;
    const int16_t back = op == ChangeOp::text ? OLD_BACK : NEW_BACK;
    if (op == ChangeOp::text || op == ChangeOp::color_and_text) {
        draw(0, 0, blanks.c_str());
        draw(fore, back, kept.c_str());
    }
}

class FieldChange : public FieldTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(FieldChange, LeavesWhatBlankingAndDrawingAnewLeave) {
    const ChangeCase& c = GetParam();
    for (const ChangeOp op : {ChangeOp::text, ChangeOp::color, ChangeOp::color_and_text}) {
        SCOPED_TRACE(static_cast<int>(op));
        // The field lives on while the console is prepared again for the long way. That is
        // harmless, as its destruction draws nothing.
        Field field = prepared(console, c);
        switch (op) {
        case ChangeOp::text:
            field.set_text(c.new_text);
            break;
        case ChangeOp::color:
            field.set_color(NEW_FORE, NEW_BACK);
            break;
        case ChangeOp::color_and_text:
            field.set_color_and_text(NEW_FORE, NEW_BACK, c.new_text);
            break;
        }
        const auto [changed, then] = pictures_after(console);
        // The returned field is dropped at once; only the console's state is wanted, and the drawn
        // text stays.
        prepared(console, c);
        long_way(console, c, op);
        const auto [expected_changed, expected_then] = pictures_after(console);
        // Compared inside EXPECT_TRUE, so a failure doesn't print the whole screen; the cursor is
        // compared again below to show its numbers.
        EXPECT_TRUE(changed == expected_changed);
        EXPECT_TRUE(then == expected_then);
        EXPECT_EQ(changed.column, expected_changed.column);
        EXPECT_EQ(changed.row, expected_changed.row);
    }
}

// ChangeCase stores bare pointers, so the string behind them has to live as long as the tests; a
// temporary would leave them dangling.
const std::string LONG_TEXT(100, 'x');

// Places are relative to the window. From column 77 of 80 four letters of "abcdef" fit and two
// wrap; column 37 of the 40 wide window splits them alike. Column 45 lies right of that window and
// row 16 below its 13 rows.
INSTANTIATE_TEST_SUITE_P(
    Table, FieldChange,
    ::testing::Values(
        ChangeCase{"Unchanged", 1, 1, 80, 25, 10, 5, "Present", "Present", CursorStart::elsewhere},
        ChangeCase{"UnchangedCursorAtPlace", 1, 1, 80, 25, 10, 5, "Present", "Present",
                   CursorStart::at_place},
        ChangeCase{"UnchangedCursorPastEnd", 1, 1, 80, 25, 10, 5, "Present", "Present",
                   CursorStart::past_end},
        ChangeCase{"SameLength", 1, 1, 80, 25, 11, 19, "Closed", " Open ", CursorStart::elsewhere},
        ChangeCase{"Shorter", 1, 1, 80, 25, 15, 24, "Telvyra", "ZR418", CursorStart::elsewhere},
        ChangeCase{"Longer", 1, 1, 80, 25, 48, 16, "---", "-12.5", CursorStart::elsewhere},
        ChangeCase{"FromEmpty", 1, 1, 80, 25, 50, 20, "", "12", CursorStart::elsewhere},
        ChangeCase{"ToEmpty", 1, 1, 80, 25, 50, 20, "12", "", CursorStart::elsewhere},
        ChangeCase{"BothEmpty", 1, 1, 80, 25, 50, 20, "", "", CursorStart::elsewhere},
        ChangeCase{"WrapsAtTheRightEdge", 1, 1, 80, 25, 77, 3, "abcdef", "abcdef",
                   CursorStart::elsewhere},
        ChangeCase{"ReachesTheLastCell", 1, 1, 80, 25, 75, 25, "abcdefgh", "abcdefgh",
                   CursorStart::past_end},
        ChangeCase{"CutTo78", 1, 1, 80, 25, 1, 6, LONG_TEXT.c_str(), LONG_TEXT.c_str(),
                   CursorStart::elsewhere},
        ChangeCase{"NoPlaceColumnZero", 1, 1, 80, 25, 0, 5, "Here", "Here",
                   CursorStart::elsewhere},
        ChangeCase{"InsideAWindow", 23, 8, 62, 20, 10, 5, "Present", "Present",
                   CursorStart::elsewhere},
        ChangeCase{"WrapsInAWindow", 23, 8, 62, 20, 37, 5, "abcdef", "abcdef",
                   CursorStart::elsewhere},
        ChangeCase{"RightOfAWindow", 23, 8, 62, 20, 45, 5, "Present", "Present",
                   CursorStart::elsewhere},
        ChangeCase{"RightOfAWindowShorter", 23, 8, 62, 20, 45, 5, "Present", "Pre",
                   CursorStart::elsewhere},
        ChangeCase{"BelowAWindow", 23, 8, 62, 20, 10, 16, "Present", "Present",
                   CursorStart::at_place},
        ChangeCase{"BelowAWindowPastEnd", 23, 8, 62, 20, 10, 16, "Present", "Present",
                   CursorStart::past_end}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FieldTest, LongTextIsCutTo78Characters) {
    const std::string hundred(100, 'x');
    // The bar in column 79 is the guard: a 79th letter would overwrite it. It has to be put there
    // before the field draws.
    console.go_to(79, 6);
    console.put('|');
    Field field(console, hundred.c_str(), 1, 6, 15, 0);
    EXPECT_EQ(text_at(console, 1, 6, 79), std::string(78, 'x') + "|");

    const std::string other(100, 'y');
    field.set_text(other.c_str());
    EXPECT_EQ(text_at(console, 1, 6, 79), std::string(78, 'y') + "|");
}

// The old cells look as before (black on black) but no longer hold the old text: "- 81- dBm".
TEST_F(FieldTest, ShorterTextBlanksTheOldCellsBlackOnBlack) {
    // Seven letters fill columns 15 to 21; "ZR" takes 15 and 16, which leaves five cells from 17
    // on to be blanked.
    Field field(console, "Telvyra", 15, 24, 15, 0);
    field.set_text("ZR");
    expect_drawn(console, 15, 24, "ZR", 15);
    expect_drawn(console, 17, 24, "     ", 0, 0);
}

TEST_F(FieldTest, RemoveDrawsBlanksBlackOnBlackAndShowBringsItBack) {
    Field field(console, "Present", 65, 16, 14, 1);
    field.remove();
    expect_drawn(console, 65, 16, "       ", 0, 0);
    // Removing leaves black on black selected, so show() must select the field's own 14 on 1 again
    // or the text would be invisible.
    EXPECT_EQ(console.selected_foreground(), 0);
    EXPECT_EQ(console.selected_background(), 0);
    field.show();
    expect_drawn(console, 65, 16, "Present", 14, 1);
}

TEST_F(FieldTest, EmptyTextMovesTheCursorAndSelectsColoursOnly) {
    Field field(console, "", 30, 9, 12, 3);
    EXPECT_EQ(text_at(console, 30, 9, 1), " ");
    // Still the 7 of the cleared screen and not the field's 12, which proves that the cell was not
    // written.
    EXPECT_EQ(cell_foreground(console.cell(30, 9)), 7);
    EXPECT_EQ(console.cursor_column(), 30);
    EXPECT_EQ(console.cursor_row(), 9);
    EXPECT_EQ(console.selected_foreground(), 12);
    EXPECT_EQ(console.selected_background(), 3);
}

struct HighlightCase {
    const char* text;
    char letter;
    int column; // where the letter lands in yellow; 0: nothing is drawn
};

TEST_F(FieldTest, HighlightDrawsTheFirstExactLetter) {
    // Letters match by case and the first match wins: M is at index 1 of "AM Mode", hence column
    // 41 and not 43. The '\0' must not match the end of the string.
    const HighlightCase cases[] = {
        {"Remote/Local Volume Control", 'R', 40},
        {"Remote/Local Volume Control", 'L', 47},
        {"Remote/Local Volume Control", 'x', 0},
        {"Remote/Local Volume Control", '\0', 0},
        {"AM Mode", 'a', 0},
        {"AM Mode", 'M', 41},
    };
    for (const HighlightCase& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.letter);
        clear_screen(console);
        Field field(console, c.text, 40, 8, 13, 0);
        field.highlight(c.letter, 14);
        const int length = static_cast<int>(std::string(c.text).size());
        EXPECT_EQ(text_at(console, 40, 8, length), c.text);
        for (int column = 40; column < 40 + length; ++column)
            EXPECT_EQ(cell_foreground(console.cell(column, 8)), column == c.column ? 14 : 13)
                << "column " << column;
    }
}

TEST_F(FieldTest, FindHighlightCharacter) {
    Field field(console, "AM Mode", 13, 8, 13, 0);
    EXPECT_EQ(field.find_highlight_character('A'), 0);
    EXPECT_EQ(field.find_highlight_character('M'), 1);
    EXPECT_EQ(field.find_highlight_character('e'), 6);
    // Absence needs a value of its own, since 0 is a real position, that of the A.
    EXPECT_EQ(field.find_highlight_character('a'), HIGHLIGHT_ABSENT);
}

TEST_F(FieldTest, ShowAfterHighlightDrawsTheWholeTextInItsColour) {
    Field field(console, "Toggle Speaker", 40, 6, 13, 0);
    field.highlight('S', 14);
    // Made sure of first, because show() would otherwise have no highlight to draw over and the
    // test would prove nothing.
    ASSERT_EQ(cell_foreground(console.cell(47, 6)), 14);
    field.show();
    expect_drawn(console, 40, 6, "Toggle Speaker", 13);
}

TEST_F(FieldTest, DestructionLeavesTheText) {
    { Field field(console, "Gone", 5, 5, 12, 0); }
    expect_drawn(console, 5, 5, "Gone", 12);
}

TEST_F(FieldTest, NoPlaceOnTheScreenDrawsAtTheCursor) {
    // Column 80 counts as no place for a field although the screen is 80 wide; the others lie
    // outside its columns or rows.
    const struct { int16_t x, y; } places[] = {{80, 3}, {-4, 3}, {10, 26}, {10, -1}};
    for (const auto& place : places) {
        SCOPED_TRACE(std::to_string(place.x) + "," + std::to_string(place.y));
        clear_screen(console);
        console.go_to(30, 9);
        Field field(console, "Here", place.x, place.y, 15, 0);
        expect_drawn(console, 30, 9, "Here", 15);
    }
}

} // namespace
