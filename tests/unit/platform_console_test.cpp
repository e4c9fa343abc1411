// The text console over the screen model: windows, cursor places, wrapping and colours, with the
// classic PC text-console meaning.
#include <gtest/gtest.h>

#include <string>

#include "platform/console.h"
#include "platform/screen_model.h"

using namespace telvyra;

namespace {

// These tests drive the text console through its own calls and then read the cells of the screen
// model to see what was drawn. Window, colours and cursor outlast a test, so the setup puts them
// back to the full screen in colour 7 on 0 before clearing. The first tests check one rule each
// against fixed places and colours. The random test further on draws a case, brings the console
// into that state three times, and requires that both forms of writing a string leave the same
// result as putting its characters singly.
class Console : public ::testing::Test {
  protected:
    void SetUp() override {
        console_window(1, 1, SCREEN_COLUMNS, SCREEN_ROWS);
        console_foreground(7);
        console_background(0);
        console_clear();
    }
    // Row and columns are screen places counted from 1 and both ends are included, so text(3, 9,
    // 15) gives seven characters.
    static std::string text(int row, int first, int last) {
        char out[SCREEN_COLUMNS + 1];
        screen_text(row, first, last, out, sizeof out);
        return out;
    }
};

TEST_F(Console, ClearFillsOnlyTheWindowInTheBackground) {
    console_foreground(0);
    console_background(3);
    console_window(21, 7, 60, 19);
    console_clear();
    // The loops reach one cell beyond the window on each side, so a fill that is one row or column
    // too large is caught.
    for (int row = 6; row <= 20; ++row) {
        for (int column = 20; column <= 61; ++column) {
            const bool inside = row >= 7 && row <= 19 && column >= 21 && column <= 60;
            const Cell& cell = screen_cell(column, row);
            EXPECT_EQ(cell_background(cell), inside ? 3 : 0) << column << "," << row;
            EXPECT_EQ(cell.ch, ' ');
        }
    }
    // Clearing also takes the cursor to the window's first cell. The cursor is reported in screen
    // places, not window places.
    EXPECT_EQ(console_cursor_column(), 21);
    EXPECT_EQ(console_cursor_row(), 7);
}

TEST_F(Console, PlacesOutsideTheWindowAreIgnored) {
    console_window(21, 7, 60, 19); // 40 columns by 13 rows
    // The cases run in order and depend on each other, because a refused place leaves the cursor
    // where the last accepted one put it. Places are relative to the window: 40,13 becomes column
    // 21 + 39 = 60 and row 7 + 12 = 19, and the refused places after it keep 60,19. The last case
    // shows that a good place is still taken after refusals.
    const struct {
        int x, y;
        int column, row; // where the cursor is afterwards
    } cases[] = {
        {1, 1, 21, 7},  {40, 13, 60, 19}, {41, 1, 60, 19},  {1, 14, 60, 19},
        {0, 5, 60, 19}, {5, 0, 60, 19},   {-1, -1, 60, 19}, {11, 2, 31, 8},
    };
    for (const auto& c : cases) {
        console_goto(c.x, c.y);
        EXPECT_EQ(console_cursor_column(), c.column) << c.x << "," << c.y;
        EXPECT_EQ(console_cursor_row(), c.row) << c.x << "," << c.y;
    }
}

TEST_F(Console, WritingWrapsAtTheWindowEdgeAndNeverScrolls) {
    console_window(10, 3, 14, 4); // 5 columns by 2 rows
    // Window column 4 is screen column 13, so "ab" fills columns 13 and 14, "cdefg" fills the
    // second row, and "hij" finds no room and is dropped.
    console_goto(4, 1);
    console_write("abcdefghij");
    EXPECT_EQ(text(3, 9, 15), "    ab ");
    EXPECT_EQ(text(4, 9, 15), " cdefg ");
    EXPECT_EQ(text(5, 9, 15), "       ");
    EXPECT_EQ(text(2, 9, 15), "       ");
    // Past the window's last cell nothing more is written.
    console_put('z');
    EXPECT_EQ(text(4, 9, 15), " cdefg ");
    // A new place starts writing again.
    console_goto(1, 1);
    console_put('z');
    EXPECT_EQ(text(3, 9, 15), " z  ab ");
}

TEST_F(Console, ColoursAreMaskedAsTheConsoleKeepsThem) {
    // Of the foreground the low four bits and the 128 bit are kept, of the background the low
    // three bits. So 255 is kept as 128 + 15 = 143 and shows as 15 blinking, 201 becomes 137, and
    // background 8 becomes 0.
    const struct {
        int foreground, background;
        int kept_foreground, kept_background, cell_foreground;
        bool blinks;
    } cases[] = {
        {12, 3, 12, 3, 12, false},          {140, 1, 140, 1, 12, true},
        {255, 15, 143, 7, 15, true},        {16 + 4, 8, 4, 0, 4, false},
        {128 + 64 + 9, 9, 137, 1, 9, true},
    };
    for (const auto& c : cases) {
        console_foreground(c.foreground);
        console_background(c.background);
        EXPECT_EQ(console_selected_foreground(), c.kept_foreground) << c.foreground;
        EXPECT_EQ(console_selected_background(), c.kept_background) << c.background;
        // Each put moves the cursor on, so it has to return to the one cell that is examined.
        console_goto(1, 1);
        console_put('#');
        const Cell& cell = screen_cell(1, 1);
        EXPECT_EQ(cell_foreground(cell), c.cell_foreground) << c.foreground;
        EXPECT_EQ(cell_background(cell), c.kept_background) << c.background;
        EXPECT_EQ(cell_blinks(cell), c.blinks) << c.foreground;
    }
}

TEST_F(Console, OnlyAChangeAdvancesTheGeneration) {
    console_goto(1, 1);
    console_put('a');
    const uint32_t after_change = screen_model().generation;
    console_goto(1, 1);
    console_put('a');
    EXPECT_EQ(screen_model().generation, after_change);
    // The same character in another colour is a change too, since the attribute belongs to the
    // cell.
    console_foreground(14);
    console_goto(1, 1);
    console_put('a');
    EXPECT_NE(screen_model().generation, after_change);
}

} // namespace
