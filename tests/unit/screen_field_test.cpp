#include <gtest/gtest.h>

#include <string>

#include "platform/console.h"
#include "platform/screen_model.h"
#include "screen/field.h"
#include "screen_checks.h"

using namespace telvyra;
using namespace telvyra::test;

namespace {

class FieldTest : public ::testing::Test {
  protected:
    void SetUp() override { clear_screen(); }
};

enum class ColourOp { Construct, Color, Highlight };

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
    case ColourOp::Construct: {
        Field field("Ab", 10, 3, c.fore, c.back);
        expect_drawn(10, 3, "Ab", c.fg, c.bg, c.blink);
        break;
    }
    case ColourOp::Color: {
        Field field("Ab", 10, 3, 12, 1);
        field.set_color(c.fore, c.back);
        expect_drawn(10, 3, "Ab", c.fg, c.bg, c.blink);
        break;
    }
    case ColourOp::Highlight: {
        Field field("Ab", 10, 3, 12, 0);
        field.highlight('b', c.fore);
        expect_drawn(10, 3, "A", 12);
        expect_drawn(11, 3, "b", c.fg, c.bg, c.blink);
        break;
    }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, FieldColours,
    ::testing::Values(ColourCase{"ConstructValid", ColourOp::Construct, 14, 2, 14, 2, false},
                      ColourCase{"ConstructBlinking", ColourOp::Construct, 130, 0, 2, 0, true},
                      ColourCase{"ConstructBadForeground", ColourOp::Construct, 20, 0, 15, 4, true},
                      ColourCase{"ConstructNegativeForeground", ColourOp::Construct, -1, 0, 15, 4,
                                 true},
                      ColourCase{"ConstructBadBackgroundBlinksForeground", ColourOp::Construct, 7,
                                 16, 7, 4, true},
                      ColourCase{"ConstructBothBad", ColourOp::Construct, 200, 200, 15, 4, true},
                      ColourCase{"ColorValid", ColourOp::Color, 11, 3, 11, 3, false},
                      ColourCase{"ColorBothBad", ColourOp::Color, 20, -1, 15, 0, false},
                      ColourCase{"ColorBadBackgroundOnly", ColourOp::Color, 14, 144, 14, 0, false},
                      ColourCase{"HighlightValid", ColourOp::Highlight, 14, 0, 14, 0, false},
                      ColourCase{"HighlightBlinking", ColourOp::Highlight, 142, 0, 14, 0, true},
                      ColourCase{"HighlightBad", ColourOp::Highlight, 200, 0, 15, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FieldTest, LongTextIsCutTo78Characters) {
    const std::string hundred(100, 'x');
    console_goto(79, 6);
    console_put('|');
    Field field(hundred.c_str(), 1, 6, 15, 0);
    EXPECT_EQ(text_at(1, 6, 79), std::string(78, 'x') + "|");

    const std::string other(100, 'y');
    field.set_text(other.c_str());
    EXPECT_EQ(text_at(1, 6, 79), std::string(78, 'y') + "|");
}

TEST_F(FieldTest, ShorterTextLeavesTheOldCellsBlackOnBlack) {
    Field field("Telvyra", 15, 24, 15, 0);
    field.set_text("ZR");
    expect_drawn(15, 24, "ZR", 15);
    expect_drawn(17, 24, "lvyra", 0, 0);
}

TEST_F(FieldTest, RemoveDrawsBlackOnBlackAndShowBringsItBack) {
    Field field("Present", 65, 16, 14, 1);
    field.remove();
    expect_drawn(65, 16, "Present", 0, 0);
    EXPECT_EQ(console_selected_foreground(), 0);
    EXPECT_EQ(console_selected_background(), 0);
    field.show();
    expect_drawn(65, 16, "Present", 14, 1);
}

TEST_F(FieldTest, EmptyTextMovesTheCursorAndSelectsColoursOnly) {
    Field field("", 30, 9, 12, 3);
    EXPECT_EQ(text_at(30, 9, 1), " ");
    EXPECT_EQ(cell_foreground(screen_cell(30, 9)), 7);
    EXPECT_EQ(console_cursor_column(), 30);
    EXPECT_EQ(console_cursor_row(), 9);
    EXPECT_EQ(console_selected_foreground(), 12);
    EXPECT_EQ(console_selected_background(), 3);
}

struct HighlightCase {
    const char* text;
    char letter;
    int column; // where the letter lands in yellow; 0: nothing is drawn
};

TEST_F(FieldTest, HighlightDrawsTheFirstExactLetter) {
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
        clear_screen();
        Field field(c.text, 40, 8, 13, 0);
        field.highlight(c.letter, 14);
        const int length = static_cast<int>(std::string(c.text).size());
        EXPECT_EQ(text_at(40, 8, length), c.text);
        for (int column = 40; column < 40 + length; ++column)
            EXPECT_EQ(cell_foreground(screen_cell(column, 8)), column == c.column ? 14 : 13)
                << "column " << column;
    }
}

TEST_F(FieldTest, FindHighlightCharacter) {
    Field field("AM Mode", 13, 8, 13, 0);
    EXPECT_EQ(field.find_highlight_character('A'), 0);
    EXPECT_EQ(field.find_highlight_character('M'), 1);
    EXPECT_EQ(field.find_highlight_character('e'), 6);
    EXPECT_EQ(field.find_highlight_character('a'), HIGHLIGHT_ABSENT);
}

TEST_F(FieldTest, ShowAfterHighlightDrawsTheWholeTextInItsColour) {
    Field field("Toggle Speaker", 40, 6, 13, 0);
    field.highlight('S', 14);
    ASSERT_EQ(cell_foreground(screen_cell(47, 6)), 14);
    field.show();
    expect_drawn(40, 6, "Toggle Speaker", 13);
}

TEST_F(FieldTest, DestructionLeavesTheText) {
    { Field field("Gone", 5, 5, 12, 0); }
    expect_drawn(5, 5, "Gone", 12);
}

TEST_F(FieldTest, NoPlaceOnTheScreenDrawsAtTheCursor) {
    const struct { int16_t x, y; } places[] = {{80, 3}, {-4, 3}, {10, 26}, {10, -1}};
    for (const auto& place : places) {
        SCOPED_TRACE(std::to_string(place.x) + "," + std::to_string(place.y));
        clear_screen();
        console_goto(30, 9);
        Field field("Here", place.x, place.y, 15, 0);
        expect_drawn(30, 9, "Here", 15);
    }
}

} // namespace
