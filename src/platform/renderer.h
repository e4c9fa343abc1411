// Copies the screen model into ncurses' picture of the terminal: changed cells only, in the
// terminal's colours and characters. The caller brings the terminal up to date (doupdate).
#pragma once

namespace telvyra {

// After ncurses has started: picks 16 or 8 colours (or none) and the characters for code
// page 437 (Unicode in a UTF-8 locale, the terminal's line-drawing set otherwise).
void renderer_start();
// The next renderer_draw() copies every cell, as after the terminal was cleared.
void renderer_invalidate();
// Copies what changed since the last call, and the cursor; true if anything did.
bool renderer_draw();
// Replaces the picture with the notice for a terminal smaller than the screen.
void renderer_draw_too_small(int columns, int rows);

} // namespace telvyra
