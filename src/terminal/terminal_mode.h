// The terminal's line discipline: the mode found at start, and program mode, in which every
// key reaches the program as typed (no signals, no flow control, no echo, no mapping of CR
// and NL) and output goes out as written. One owner, so every way out puts back the same mode.
#pragma once
#include <termios.h>

namespace telvyra {

class TerminalMode {
  public:
    // Takes the mode of the terminal on descriptor fd as the one to give back; false when fd is
    // no terminal.
    bool save(int fd);
    void enter() const;
    // Puts the saved mode back at once.
    void restore() const;
    // The descriptor and the mode saved, for the crash handler's copy; -1 before save().
    int descriptor() const { return fd_; }
    const termios& at_start() const { return at_start_; }

  private:
    int fd_ = -1;
    termios at_start_{};
};

} // namespace telvyra
