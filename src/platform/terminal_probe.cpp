// The terminfo entry that TERM names, looked at before ncurses starts.
#include "platform/terminal_probe.h"

#include <curses.h>
#include <term.h>

namespace telvyra {

bool terminal_can_show_screen(int fd) {
    int error = 0;
    if (setupterm(nullptr, fd, &error) != OK) return false;
    const char* move = tigetstr("cup");
    const bool can = move != nullptr && move != reinterpret_cast<char*>(-1);
    del_curterm(cur_term);
    return can;
}

} // namespace telvyra
