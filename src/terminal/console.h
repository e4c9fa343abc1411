// The text console the program draws with, with the classic PC text-console meaning:
// positions are 1-based and relative to the current window.
#pragma once
#include <cstdint>

#include "terminal/screen_model.h"

namespace telvyra {

// What the console keeps between operations, in screen coordinates (1-based).
struct ConsoleState {
    int left = 1, top = 1, right = SCREEN_COLUMNS, bottom = SCREEN_ROWS; // the window
    int column = 1, row = 1;                                             // the cursor
    int foreground = 7, background = 0;
    uint8_t attr = 0x07; // the cell attribute of the two, kept with them: every write uses it
    bool cursor_visible = true;
    bool past_end = false; // the last write filled the window's last cell
    bool whole_screen = true; // the window is the screen: asked in every pass of the wait loop

    void select_colors(int new_foreground, int new_background) {
        foreground = new_foreground;
        background = new_background;
        attr = static_cast<uint8_t>((new_foreground & 0x8F) | ((new_background & 0x07) << 4));
    }
};

// Constant-initialised, as the screen model is: the operations every pass of the wait loop
// makes (the spinner's and the clock's) are a few instructions, without a call.
inline ConsoleState& console_state() {
    static constinit ConsoleState state;
    return state;
}

// Sets the window (screen columns and rows, 1-based, inclusive); the cursor goes to its top left.
void console_window(int left, int top, int right, int bottom);
// The window is the whole screen (as after console_window(1, 1, 80, 25)).
inline bool console_window_is_screen() {
    return console_state().whole_screen;
}
// Clears the window in the selected background; the cursor goes to its top left.
void console_clear();
// Puts the cursor at a window-relative place; a place outside the window is ignored.
[[gnu::always_inline]] inline void console_goto(int x, int y) {
    ConsoleState& c = console_state();
    const int column = c.left + x - 1;
    const int row = c.top + y - 1;
    if (x < 1 || y < 1 || column > c.right || row > c.bottom) return;
    c.column = column;
    c.row = row;
    c.past_end = false;
}
// Kept AND 143 (blink bit and 16 colours).
inline void console_foreground(int color) {
    ConsoleState& c = console_state();
    c.select_colors(color & 143, c.background);
}
// Kept AND 7.
inline void console_background(int color) {
    ConsoleState& c = console_state();
    c.select_colors(c.foreground, color & 7);
}
// Writes at the cursor in the selected colours, moving right and wrapping to the next row of
// the window at its right edge; never scrolls: past the window's last cell nothing is written.
void console_write(const char* text);
// The same for the first `length` characters of a text, zeros among them written as characters.
void console_write(const char* text, int length);
void console_put(uint8_t ch);
// Writes one cell at a screen column and row (1-based) in the given foreground and the selected
// background, and leaves the cursor and the selected colours as they are.
inline void console_put_at(int column, int row, uint8_t ch, int foreground) {
    if (column < 1 || row < 1 || column > SCREEN_COLUMNS || row > SCREEN_ROWS) return;
    const uint8_t attr =
        static_cast<uint8_t>((foreground & 0x8F) | ((console_state().background & 0x07) << 4));
    ScreenModel& model = screen_model();
    Cell& cell = model.cells[row - 1][column - 1];
    if (cell.ch == ch && cell.attr == attr) return;
    cell = Cell{ch, attr};
    ++model.generation;
    model.changed_rows |= 1u << (row - 1);
}
void console_hide_cursor();
void console_normal_cursor();


// What the console holds now, for the renderer and for tests.
inline int console_cursor_column() { return console_state().column; } // screen column, 1-based
inline int console_cursor_row() { return console_state().row; }       // screen row, 1-based
inline int console_selected_foreground() { return console_state().foreground; }
inline int console_selected_background() { return console_state().background; }
inline bool console_cursor_visible() { return console_state().cursor_visible; }

} // namespace telvyra
