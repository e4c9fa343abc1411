// Copies the screen model into ncurses' picture of the terminal: changed cells only, in the
// terminal's colours and characters. The caller brings the terminal up to date (doupdate).
#pragma once

namespace telvyra {

// The fewest rows that show the screen: on a terminal of 24 rows (the common default) the
// screen's last row, the bottom border, is left out.
constexpr int FEWEST_ROWS = 24;

// After ncurses has started: picks 16 or 8 colours, or none (also when NO_COLOR is set to
// anything), and the characters for code page 437 (Unicode in a UTF-8 locale, the terminal's
// line-drawing set otherwise).
void renderer_start();
// The next draw copies every cell, as after the terminal was cleared.
void renderer_invalidate();
// Copies what changed since the last call, in the terminal's first `rows` rows (at most the
// screen's), and the cursor; true if anything did.
bool renderer_draw(int rows);
// Replaces the picture with the notice for a terminal smaller than the screen, once after each
// invalidation; true when it drew it.
bool renderer_draw_too_small(int columns, int rows);

} // namespace telvyra
