// The text console the program draws with, with the classic PC text-console meaning:
// positions are 1-based and relative to the current window.
#pragma once
#include <cstdint>

namespace telvyra {

// Sets the window (screen columns and rows, 1-based, inclusive); the cursor goes to its top left.
void console_window(int left, int top, int right, int bottom);
// The window is the whole screen (as after console_window(1, 1, 80, 25)).
bool console_window_is_screen();
// Clears the window in the selected background; the cursor goes to its top left.
void console_clear();
// Puts the cursor at a window-relative place; a place outside the window is ignored.
void console_goto(int x, int y);
void console_foreground(int color); // kept AND 143 (blink bit and 16 colours)
void console_background(int color); // kept AND 7
// Writes at the cursor in the selected colours, moving right and wrapping to the next row of
// the window at its right edge; never scrolls: past the window's last cell nothing is written.
void console_write(const char* text);
// The same for the first `length` characters of a text, zeros among them written as characters.
void console_write(const char* text, int length);
void console_put(uint8_t ch);
void console_hide_cursor();
void console_normal_cursor();
// Restores the text mode in force at start: the terminal as it was, at shutdown.
void console_restore_mode();
// Blocking read of one key without echo: the PC's 16-bit key code (scan code high, char low).
uint16_t console_read_key();

// What the console holds now, for the renderer and for tests.
int console_cursor_column(); // screen column, 1-based
int console_cursor_row();    // screen row, 1-based
int console_selected_foreground();
int console_selected_background();
bool console_cursor_visible();

} // namespace telvyra
