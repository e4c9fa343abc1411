// Copies the screen model out to the terminal: changed cells only, in the terminal's colours
// and characters, as the sequences that bring the terminal up to date.
#pragma once
#include <string>

namespace telvyra {

// The fewest rows that show the screen: on a terminal of 24 rows (the common default) the
// screen's last row, the bottom border, is left out.
constexpr int FEWEST_ROWS = 24;

// After ncurses has started: picks 16 or 8 colours, or none (also when NO_COLOR is set to
// anything), and the characters for code page 437 (Unicode in a UTF-8 locale, the terminal's
// line-drawing set otherwise).
void renderer_start();
// The next draw copies every cell, as after the terminal was cleared; where the terminal's
// cursor is and how it draws are no longer known.
void renderer_invalidate();
// The terminal's size changed (and it is cleared): invalidates.
void renderer_resize(int rows, int columns);
// What changed since the last call, in the terminal's first `rows` rows (at most the
// screen's), and the cursor: the bytes to send, empty when nothing changed.
std::string renderer_draw(int rows);
// The bytes that leave the terminal in its normal attributes and colours with its cursor
// shown, before ncurses or the shell writes to it; then nothing is known of its state.
std::string renderer_hand_over();
// Replaces ncurses' picture with the notice for a terminal smaller than the screen, once after
// each invalidation; true when it drew it (the caller has ncurses bring the terminal up to date).
bool renderer_draw_too_small(int columns, int rows);

} // namespace telvyra
