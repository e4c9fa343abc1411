// The line discipline of the terminal the keys come from: saved at start, program mode, and back.
#include "terminal/terminal_mode.h"

namespace telvyra {

bool TerminalMode::save(int fd) {
    if (tcgetattr(fd, &at_start_) != 0) return false;
    fd_ = fd;
    return true;
}

void TerminalMode::enter() const {
    if (fd_ < 0) return;
    termios program = at_start_;
    program.c_lflag &= ~static_cast<tcflag_t>(ICANON | ISIG | IEXTEN | ECHO | ECHONL);
    program.c_iflag &= ~static_cast<tcflag_t>(IXON | BRKINT | PARMRK | ICRNL | INLCR | IGNCR);
    // The screen's cursor motion counts on a line feed that moves down only.
    program.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
    program.c_cc[VMIN] = 1;
    program.c_cc[VTIME] = 0;
    tcsetattr(fd_, TCSANOW, &program);
}

void TerminalMode::restore() const {
    if (fd_ >= 0) tcsetattr(fd_, TCSANOW, &at_start_);
}

} // namespace telvyra
