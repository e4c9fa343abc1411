// The keyboard the program reads: keys as the PC's 16-bit codes, scan code in the high byte,
// character code in the low byte. The objects that read keys are handed one: the program the
// terminal's (TerminalKeyboard), a test a scripted one.
#pragma once
#include <cstdint>

namespace telvyra {

class Keyboard {
  public:
    virtual bool key_waiting() = 0;  // non-blocking: is a key waiting?
    virtual uint16_t read_key() = 0; // takes the waiting key; 0 when none waits
    // Blocking read of one key without echo, the screen brought up to date first.
    virtual uint16_t wait_key() = 0;

  protected:
    ~Keyboard() = default;
};

class PollLoop;
class Terminal;

// The terminal's keys, decoded by ncurses; the blocking wait is the poll loop's.
class TerminalKeyboard final : public Keyboard {
  public:
    // The blocking wait for a key sleeps in the program's poll loop.
    TerminalKeyboard(Terminal& terminal, PollLoop& loop) : terminal_(terminal), loop_(loop) {}
    bool key_waiting() override;
    uint16_t read_key() override;
    // The title and the port dialog cannot be seen on a terminal too small: CTRL-X, the one
    // key taken then, ends the program here as it does everywhere else.
    uint16_t wait_key() override;

  private:
    Terminal& terminal_;
    PollLoop& loop_;
};

} // namespace telvyra
