// What the terminal's keyboard and the waits need from the terminal's ncurses side.
#pragma once
#include <curses.h>

namespace telvyra {

// The window keys are read from (keypad mode, no delay); nullptr while the terminal is not in
// program mode.
WINDOW* terminal_input_window();
// Acts on what the signal handlers flagged: restores the terminal at once and raises the end
// for a signal that asks so (status 128 + the signal), steps aside and stops for SIGTSTP,
// redraws after SIGWINCH.
void terminal_handle_signals();
// The terminal changed size: take the new size and redraw everything.
void terminal_resized();
// The terminal can take output: it gets what waits, and an update held back meanwhile.
void terminal_catch_up();
// The terminal itself has gone (hang-up on its input): raises the end as SIGHUP does.
[[noreturn]] void terminal_lost();

} // namespace telvyra
