// ncurses for the terminal's own files, which alone include its header, and the terminal's
// ncurses handles.
#pragma once
#include <curses.h>

#include "terminal/terminal.h"

namespace telvyra {

struct Terminal::Curses {
    SCREEN* screen = nullptr;
    WINDOW* input_window = nullptr; // keys come through a pad of their own
};

} // namespace telvyra
