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

class Console : public ::testing::Test {
  protected:
    void SetUp() override {
        console_window(1, 1, SCREEN_COLUMNS, SCREEN_ROWS);
        console_foreground(7);
        console_background(0);
        console_clear();
    }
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
    for (int row = 6; row <= 20; ++row) {
        for (int column = 20; column <= 61; ++column) {
            const bool inside = row >= 7 && row <= 19 && column >= 21 && column <= 60;
            const Cell& cell = screen_cell(column, row);
            EXPECT_EQ(cell_background(cell), inside ? 3 : 0) << column << "," << row;
            EXPECT_EQ(cell.ch, ' ');
        }
    }
    EXPECT_EQ(console_cursor_column(), 21);
    EXPECT_EQ(console_cursor_row(), 7);
}

TEST_F(Console, PlacesOutsideTheWindowAreIgnored) {
    console_window(21, 7, 60, 19); // 40 columns by 13 rows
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
    console_foreground(14);
    console_goto(1, 1);
    console_put('a');
    EXPECT_NE(screen_model().generation, after_change);
}

} // namespace

namespace {

// A console state and a text to write in it, drawn at random from few characters and two
// attributes so that the cells often hold already what is written over them.
struct WriteCase {
    int left, top, right, bottom;
    int x, y;
    int foreground, background;
    bool from_past_end; // the window's last cell written just before
    std::string cells;  // the window's cells, row by row, as character and colour pairs
    std::string text;
};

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
    const int length = pick(0, 2 * cells + 2);
    for (int i = 0; i < length; ++i)
        w.text += static_cast<char>(pick(0, 1) == 0 ? 'a' : 'b');
    return w;
}

void set_up(const WriteCase& w) {
    console_window(1, 1, SCREEN_COLUMNS, SCREEN_ROWS);
    console_foreground(7);
    console_background(0);
    console_clear();
    console_window(w.left, w.top, w.right, w.bottom);
    std::size_t next = 0;
    for (int y = 1; y <= w.bottom - w.top + 1; ++y)
        for (int x = 1; x <= w.right - w.left + 1; ++x, next += 2) {
            console_goto(x, y);
            console_foreground(w.cells[next + 1]);
            console_put(static_cast<uint8_t>(w.cells[next]));
        }
    if (w.from_past_end) {
        console_goto(w.right - w.left + 1, w.bottom - w.top + 1);
        console_put('a');
    } else {
        console_goto(w.x, w.y);
    }
    console_foreground(w.foreground);
    console_background(w.background);
    screen_model().changed_rows = 0;
}

// What a write leaves: every cell, the count of changes, the rows marked, the cursor, and
// whether the next character still lands (it does not past the window's end).
struct Outcome {
    std::string cells;
    uint32_t changes;
    uint32_t changed_rows;
    int column, row;
    std::string after_next_put;

    bool operator==(const Outcome&) const = default;
};

template <typename Write> Outcome outcome_of(const WriteCase& w, Write write) {
    set_up(w);
    const uint32_t generation = screen_model().generation;
    write(w.text);
    Outcome o{};
    o.changes = screen_model().generation - generation;
    o.changed_rows = screen_model().changed_rows;
    o.column = console_cursor_column();
    o.row = console_cursor_row();
    const auto screen = [] {
        std::string all;
        for (int row = 1; row <= SCREEN_ROWS; ++row)
            for (int column = 1; column <= SCREEN_COLUMNS; ++column) {
                all += static_cast<char>(screen_cell(column, row).ch);
                all += static_cast<char>(screen_cell(column, row).attr);
            }
        return all;
    };
    o.cells = screen();
    console_foreground(14);
    console_put('z');
    o.after_next_put = screen();
    return o;
}

} // namespace

TEST_F(Console, AWriteLeavesWhatPuttingItsCharactersOneByOneLeaves) {
    std::mt19937 random(1993);
    for (int trial = 0; trial < 3000; ++trial) {
        const WriteCase w = random_case(random);
        const Outcome by_put = outcome_of(w, [](const std::string& text) {
            for (char ch : text) console_put(static_cast<uint8_t>(ch));
        });
        const Outcome by_write =
            outcome_of(w, [](const std::string& text) { console_write(text.c_str()); });
        const Outcome by_length = outcome_of(w, [](const std::string& text) {
            console_write(text.data(), static_cast<int>(text.size()));
        });
        ASSERT_TRUE(by_write == by_put) << "trial " << trial << ": \"" << w.text << "\"";
        ASSERT_TRUE(by_length == by_put) << "trial " << trial << ": \"" << w.text << "\"";
    }
}

TEST_F(Console, AWriteOfAGivenLengthStopsThereNotAtTheTerminator) {
    console_goto(1, 1);
    console_write("abc", 2);
    EXPECT_EQ(text(1, 1, 3), "ab ");
    EXPECT_EQ(console_cursor_column(), 3);
    const char with_zero[3] = {'x', '\0', 'y'};
    console_write(with_zero, 3);
    EXPECT_EQ(screen_cell(4, 1).ch, 0);
    EXPECT_EQ(text(1, 5, 5), "y");
}
