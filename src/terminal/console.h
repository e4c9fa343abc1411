// The text console the program draws with, with the classic PC text-console meaning: positions
// are 1-based and relative to the current window. It owns the screen model it writes into.
#pragma once
#include <cstdint>

#include "terminal/screen_model.h"

namespace telvyra {

class Console {
  public:
    // The whole screen as the window, light grey on black, the cursor shown at the top left,
    // every cell blank.
    Console() = default;
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // Sets the window (screen columns and rows, 1-based, inclusive); the cursor goes to its top
    // left.
    void window(int left, int top, int right, int bottom);
    // The window is the whole screen (as after window(1, 1, 80, 25)): asked in every pass of
    // the wait loop.
    bool window_is_screen() const { return whole_screen_; }
    // Clears the window in the selected background; the cursor goes to its top left.
    void clear();
    // Puts the cursor at a window-relative place; a place outside the window is ignored.
    [[gnu::always_inline]] void go_to(int x, int y) {
        const int column = left_ + x - 1;
        const int row = top_ + y - 1;
        if (x < 1 || y < 1 || column > right_ || row > bottom_) return;
        column_ = column;
        row_ = row;
        past_end_ = false;
    }
    // Puts the cursor at a screen column and row (1-based) while the window is the screen
    // (window_is_screen()), where the two agree: the same as go_to() without its checks, for
    // the wait loop's every pass.
    [[gnu::always_inline]] void place_cursor_at(int column, int row) {
        column_ = column;
        row_ = row;
        past_end_ = false;
    }
    // Kept AND 143 (blink bit and 16 colours).
    void foreground(int color) { select_colors(color & 143, background_); }
    // Kept AND 7.
    void background(int color) { select_colors(foreground_, color & 7); }
    // Writes at the cursor in the selected colours, moving right and wrapping to the next row of
    // the window at its right edge; never scrolls: past the window's last cell nothing is
    // written.
    void write(const char* text);
    // The same for the first `length` characters of a text, zeros among them written as
    // characters.
    void write(const char* text, int length);
    void put(uint8_t ch);
    // Writes one cell at a screen column and row (1-based) in the given foreground and the
    // selected background, and leaves the cursor and the selected colours as they are.
    void put_at(int column, int row, uint8_t ch, int foreground) {
        if (column < 1 || row < 1 || column > SCREEN_COLUMNS || row > SCREEN_ROWS) return;
        const uint8_t attr =
            static_cast<uint8_t>((foreground & 0x8F) | ((background_ & 0x07) << 4));
        Cell& cell = model_.cells[row - 1][column - 1];
        if (cell.ch == ch && cell.attr == attr) return;
        cell = Cell{ch, attr};
        ++model_.generation;
        model_.changed_rows |= 1u << (row - 1);
    }
    void hide_cursor();
    void normal_cursor();

    // What the console holds now, for the renderer and for tests.
    int cursor_column() const { return column_; } // screen column, 1-based
    int cursor_row() const { return row_; }       // screen row, 1-based
    int selected_foreground() const { return foreground_; }
    int selected_background() const { return background_; }
    bool cursor_visible() const { return cursor_visible_; }
    // The cell at a 1-based screen column and row.
    const Cell& cell(int column, int row) const { return model_.cells[row - 1][column - 1]; }
    // The characters of one screen row between two 1-based columns, inclusive, as text.
    void text(int row, int first_column, int last_column, char* out, int out_size) const;
    const ScreenModel& model() const { return model_; }
    // The rows changed since the last call (a bit a row, row 1 the lowest), for the renderer.
    uint32_t take_changed_rows() {
        const uint32_t rows = model_.changed_rows;
        model_.changed_rows = 0;
        return rows;
    }

  private:
    void select_colors(int new_foreground, int new_background) {
        foreground_ = new_foreground;
        background_ = new_background;
        attr_ = static_cast<uint8_t>((new_foreground & 0x8F) | ((new_background & 0x07) << 4));
    }
    // Moves the cursor on from the cell just written: right, or to the next row of the window
    // at its right edge, or nowhere past the window's last cell.
    void step_cursor();
    void put_at_cursor(uint8_t ch);
    // Writes the cells of a run on one row that differ from the text, at least the first.
    void rewrite(int row, Cell* cells, const uint8_t* text, int length);

    ScreenModel model_ = blank_screen_model();
    int left_ = 1, top_ = 1, right_ = SCREEN_COLUMNS, bottom_ = SCREEN_ROWS; // the window
    int column_ = 1, row_ = 1;                                               // the cursor
    int foreground_ = 7, background_ = 0;
    uint8_t attr_ = 0x07; // the cell attribute of the two, kept with them: every write uses it
    bool cursor_visible_ = true;
    bool past_end_ = false;    // the last write filled the window's last cell
    bool whole_screen_ = true; // the window is the screen
};

} // namespace telvyra
