// Whether the terminal that TERM names can show the screen: terminfo knows it, and it can move
// its cursor to any place (a dumb terminal cannot). Asked before ncurses starts, since a
// failed start of ncurses leaves memory behind.
#pragma once

namespace telvyra {

// fd is the terminal's descriptor.
bool terminal_can_show_screen(int fd);

} // namespace telvyra
