// The text console over the screen model: windows, cursor places, wrapping and colours, with the
// classic PC text-console meaning.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "terminal/console.h"
#include "terminal/screen_model.h"

using namespace telvyra;

namespace {

// Drives a text console through windows, cursor moves, colours and writes, and checks the cells,
// the cursor and the change records left behind. The fixture gives each test its own console.
// Places count from 1: window() and cell() take screen places, go_to() takes places inside the
// window. The later part compares ways of writing on random cases: random_case draws a state and a
// text, set_up brings the console to that state, and outcome_of performs one kind of write and
// records its effects, which must match those of single puts.
class Console : public ::testing::Test {
  protected:
    std::string text(int row, int first, int last) const {
        char out[SCREEN_COLUMNS + 1];
        console.text(row, first, last, out, sizeof out);
        return out;
    }

    telvyra::Console console;
};

TEST_F(Console, ClearFillsOnlyTheWindowInTheBackground) {
    console.foreground(0);
    console.background(3);
    console.window(21, 7, 60, 19);
    console.clear();
    // The loops go one cell past the window on each side, so a clear that spills over by a single
    // row or column fails here.
    for (int row = 6; row <= 20; ++row) {
        for (int column = 20; column <= 61; ++column) {
            const bool inside = row >= 7 && row <= 19 && column >= 21 && column <= 60;
            const Cell& cell = console.cell(column, row);
            EXPECT_EQ(cell_background(cell), inside ? 3 : 0) << column << "," << row;
            EXPECT_EQ(cell.ch, ' ');
        }
    }
    EXPECT_EQ(console.cursor_column(), 21);
    EXPECT_EQ(console.cursor_row(), 7);
}

TEST_F(Console, PlacesOutsideTheWindowAreIgnored) {
    console.window(21, 7, 60, 19); // 40 columns by 13 rows
    const struct {
        int x, y;
        int column, row; // where the cursor is afterwards
    } cases[] = {
        {1, 1, 21, 7},  {40, 13, 60, 19}, {41, 1, 60, 19},  {1, 14, 60, 19},
        {0, 5, 60, 19}, {5, 0, 60, 19},   {-1, -1, 60, 19}, {11, 2, 31, 8},
    };
    // The cases share one console and run in order, so an ignored place is expected to show the
    // cursor where the case before left it: {41, 1} still gives 60,19 from {40, 13}. The last case
    // moves again: 21 + 10 = 31 and 7 + 1 = 8.
    for (const auto& c : cases) {
        console.go_to(c.x, c.y);
        EXPECT_EQ(console.cursor_column(), c.column) << c.x << "," << c.y;
        EXPECT_EQ(console.cursor_row(), c.row) << c.x << "," << c.y;
    }
}

TEST_F(Console, WritingWrapsAtTheWindowEdgeAndNeverScrolls) {
    console.window(10, 3, 14, 4); // 5 columns by 2 rows
    // Column 4 of the window is screen column 13, so "ab" fills the first row, "cdefg" the second,
    // and "hij" has nowhere to go.
    console.go_to(4, 1);
    console.write("abcdefghij");
    EXPECT_EQ(text(3, 9, 15), "    ab ");
    EXPECT_EQ(text(4, 9, 15), " cdefg ");
    EXPECT_EQ(text(5, 9, 15), "       ");
    EXPECT_EQ(text(2, 9, 15), "       ");
    // Past the window's last cell nothing more is written.
    console.put('z');
    EXPECT_EQ(text(4, 9, 15), " cdefg ");
    // A new place starts writing again.
    console.go_to(1, 1);
    console.put('z');
    EXPECT_EQ(text(3, 9, 15), " z  ab ");
}

// The kept foreground is the value and 143, the kept background the value and 7. So 128 + 64 + 9 =
// 201 is kept as 137: the 64 is lost, the 128 makes the cell blink, and the low four bits give the
// cell's foreground 9.
TEST_F(Console, ColoursAreMaskedAsTheConsoleKeepsThem) {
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
        console.foreground(c.foreground);
        console.background(c.background);
        EXPECT_EQ(console.selected_foreground(), c.kept_foreground) << c.foreground;
        EXPECT_EQ(console.selected_background(), c.kept_background) << c.background;
        console.go_to(1, 1);
        console.put('#');
        const Cell& cell = console.cell(1, 1);
        EXPECT_EQ(cell_foreground(cell), c.cell_foreground) << c.foreground;
        EXPECT_EQ(cell_background(cell), c.kept_background) << c.background;
        EXPECT_EQ(cell_blinks(cell), c.blinks) << c.foreground;
    }
}

TEST_F(Console, OnlyAChangeAdvancesTheGeneration) {
    console.go_to(1, 1);
    console.put('a');
    const uint32_t after_change = console.model().generation;
    // Neither the cursor move nor writing the same character in the same colours may count as a
    // change; below, a new foreground alone must.
    console.go_to(1, 1);
    console.put('a');
    EXPECT_EQ(console.model().generation, after_change);
    console.foreground(14);
    console.go_to(1, 1);
    console.put('a');
    EXPECT_NE(console.model().generation, after_change);
}

} // namespace

namespace {

// A console state and a text to write in it, drawn at random from few characters and two
// attributes so that the cells often hold already what is written over them.
struct WriteCase {
    // Screen places, both ends included; x and y below are counted within this window.
    int left, top, right, bottom;
    int x, y;
    int foreground, background;
    bool from_past_end; // the window's last cell written just before
    std::string cells;  // the window's cells, row by row, as character and colour pairs
    std::string text;
};

// All values come from one generator in a fixed order, so adding, removing or moving a pick
// changes the cases drawn after it.
WriteCase random_case(std::mt19937& random) {
    auto pick = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    WriteCase w{};
    w.left = pick(1, SCREEN_COLUMNS);
    w.right = pick(w.left, std::min(SCREEN_COLUMNS, w.left + pick(0, 12)));
    w.top = pick(1, SCREEN_ROWS);
    w.bottom = pick(w.top, std::min(SCREEN_ROWS, w.top + pick(0, 3)));
    w.x = pick(1, w.right - w.left + 1);
    w.y = pick(1, w.bottom - w.top + 1);
    w.foreground = pick(0, 1) == 0 ? 7 : 15;
    w.background = 0;
    w.from_past_end = pick(0, 9) == 0;
    const int cells = (w.right - w.left + 1) * (w.bottom - w.top + 1);
    for (int i = 0; i < cells; ++i) {
        w.cells += static_cast<char>(pick(0, 1) == 0 ? 'a' : 'b');
        w.cells += static_cast<char>(pick(0, 1) == 0 ? 7 : 15);
    }
    // Ranges from an empty text to one that overruns the window from any start: 10 cells give 0 to
    // 22 characters.
    const int length = pick(0, 2 * cells + 2);
    for (int i = 0; i < length; ++i)
        w.text += static_cast<char>(pick(0, 1) == 0 ? 'a' : 'b');
    return w;
}

void set_up(telvyra::Console& console, const WriteCase& w) {
    // The console is reused from run to run and clear() fills only the window, so the window must
    // cover the whole screen before the old contents can be wiped.
    console.window(1, 1, SCREEN_COLUMNS, SCREEN_ROWS);
    console.foreground(7);
    console.background(0);
    console.clear();
    console.window(w.left, w.top, w.right, w.bottom);
    std::size_t next = 0;
    for (int y = 1; y <= w.bottom - w.top + 1; ++y)
        for (int x = 1; x <= w.right - w.left + 1; ++x, next += 2) {
            console.go_to(x, y);
            console.foreground(w.cells[next + 1]);
            console.put(static_cast<uint8_t>(w.cells[next]));
        }
    // Filling the last cell leaves the console past its end, where writes are dropped until the
    // next go_to. That is why x and y are not used in this branch.
    if (w.from_past_end) {
        console.go_to(w.right - w.left + 1, w.bottom - w.top + 1);
        console.put('a');
    } else {
        console.go_to(w.x, w.y);
    }
    console.foreground(w.foreground);
    console.background(w.background);
    // Has to stay last: a put made after it could mark rows that outcome_of would then count as
    // the write's.
    console.take_changed_rows();
}

// What a write leaves: every cell, the count of changes, the rows marked, the cursor, and
// whether the next character still lands (it does not past the window's end).
struct Outcome {
    std::string cells;
    uint32_t changes;
    uint32_t changed_rows;
    int column, row;
    std::string after_next_put;

    // Compares all the members, so a field added to the record joins the check without further
    // code.
    bool operator==(const Outcome&) const = default;
};

template <typename Write>
Outcome outcome_of(telvyra::Console& console, const WriteCase& w, Write write) {
    set_up(console, w);
    // Read after set_up, whose own puts advance the count. The three runs share a console, so only
    // the difference can be compared, and unsigned subtraction keeps it right across a wrap.
    const uint32_t generation = console.model().generation;
    write(w.text);
    Outcome o{};
    o.changes = console.model().generation - generation;
    o.changed_rows = console.model().changed_rows;
    o.column = console.cursor_column();
    o.row = console.cursor_row();
    const auto screen = [&console] {
        std::string all;
        for (int row = 1; row <= SCREEN_ROWS; ++row)
            for (int column = 1; column <= SCREEN_COLUMNS; ++column) {
                all += static_cast<char>(console.cell(column, row).ch);
                all += static_cast<char>(console.cell(column, row).attr);
            }
        return all;
    };
    o.cells = screen();
    // Colour 14 and 'z' occur in no random case, so if this put lands it is sure to alter a cell.
    // It comes after the other fields are recorded, which it would otherwise disturb.
    console.foreground(14);
    console.put('z');
    o.after_next_put = screen();
    return o;
}

TEST_F(Console, AWriteLeavesWhatPuttingItsCharactersOneByOneLeaves) {
    // The fixed seed repeats the same trials on each run, so a reported trial number can be found
    // again.
    std::mt19937 random(1993);
    for (int trial = 0; trial < 3000; ++trial) {
        const WriteCase w = random_case(random);
        const Outcome by_put = outcome_of(console, w, [this](const std::string& text) {
            for (char ch : text)
                console.put(static_cast<uint8_t>(ch));
        });
        const Outcome by_write = outcome_of(
            console, w, [this](const std::string& text) { console.write(text.c_str()); });
        const Outcome by_length = outcome_of(console, w, [this](const std::string& text) {
            console.write(text.data(), static_cast<int>(text.size()));
        });
        ASSERT_TRUE(by_write == by_put) << "trial " << trial << ": \"" << w.text << "\"";
        ASSERT_TRUE(by_length == by_put) << "trial " << trial << ": \"" << w.text << "\"";
    }
}

TEST_F(Console, AWriteOfAGivenLengthStopsThereNotAtTheTerminator) {
    console.go_to(1, 1);
    console.write("abc", 2);
    EXPECT_EQ(text(1, 1, 3), "ab ");
    EXPECT_EQ(console.cursor_column(), 3);
    const char with_zero[3] = {'x', '\0', 'y'};
    // Writing goes on from column 3: 'x' lands there, the zero byte is stored as a character in
    // column 4, and 'y' follows in column 5.
    console.write(with_zero, 3);
    EXPECT_EQ(console.cell(4, 1).ch, 0);
    EXPECT_EQ(text(1, 5, 5), "y");
}

} // namespace
