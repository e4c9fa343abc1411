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
    // Returns once a key may be waiting (or a signal or resize needs handling); may return
    // early.
    virtual void wait_for_key() = 0;

  protected:
    ~Keyboard() = default;
};

// The terminal's keys, decoded by ncurses; the blocking wait is the poll loop's.
class TerminalKeyboard final : public Keyboard {
  public:
    bool key_waiting() override;
    uint16_t read_key() override;
    void wait_for_key() override;
};

} // namespace telvyra
