// The terminfo entry that TERM names, looked at before ncurses starts.
#include "terminal/terminal_probe.h"

#include <curses.h>
#include <term.h>

#include "terminal/terminal_writer.h"

namespace telvyra {

bool terminal_can_show_screen(int fd) {
    int error = 0;
    if (setupterm(nullptr, fd, &error) != OK) return false;
    const bool can = terminfo_string("cup") != nullptr;
    del_curterm(cur_term);
    return can;
}

} // namespace telvyra
