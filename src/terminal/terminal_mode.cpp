// The line discipline of the terminal the keys come from: saved at start, program mode, and back.
#include "terminal/terminal_mode.h"

#include <termios.h>

namespace telvyra {

namespace {

struct TerminalMode {
    int fd = -1;
    termios at_start{};
};

TerminalMode mode;

} // namespace

bool terminal_mode_save(int fd) {
    if (tcgetattr(fd, &mode.at_start) != 0) return false;
    mode.fd = fd;
    return true;
}

void terminal_mode_enter() {
    if (mode.fd < 0) return;
    termios program = mode.at_start;
    program.c_lflag &= ~static_cast<tcflag_t>(ICANON | ISIG | IEXTEN | ECHO | ECHONL);
    program.c_iflag &= ~static_cast<tcflag_t>(IXON | BRKINT | PARMRK | ICRNL | INLCR | IGNCR);
    // The screen's cursor motion counts on a line feed that moves down only.
    program.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
    program.c_cc[VMIN] = 1;
    program.c_cc[VTIME] = 0;
    tcsetattr(mode.fd, TCSANOW, &program);
}

void terminal_mode_restore() {
    if (mode.fd >= 0) tcsetattr(mode.fd, TCSANOW, &mode.at_start);
}

} // namespace telvyra
