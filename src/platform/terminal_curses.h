// What the terminal's keyboard and the waits need from the terminal's ncurses side.
#pragma once
#include <curses.h>

namespace telvyra {

// The window keys are read from (keypad mode, no delay); nullptr while the terminal is not in
// program mode.
WINDOW* terminal_input_window();
// Acts on what the signal handlers flagged: restores the terminal and ends the program for
// SIGTERM, SIGHUP and SIGINT (status 128 + the signal), redraws after SIGWINCH.
void terminal_handle_signals();
// The terminal changed size: take the new size and redraw everything.
void terminal_resized();
// The terminal itself has gone (hang-up on its input): ends the program as SIGHUP does.
[[noreturn]] void terminal_lost();

} // namespace telvyra
