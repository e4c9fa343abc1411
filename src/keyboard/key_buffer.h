// The program's keyboard buffer: keys captured in the waiting passes of the link and handed out
// to the entry and the hot keys, as one-byte key codes. It holds at most one unread key; the keys
// typed after it wait in the keyboard, in the order typed, until it has been taken.
#pragma once
#include <cstdint>

#include "terminal/keyboard.h"

namespace telvyra {

class KeyBuffer {
  public:
    explicit KeyBuffer(Keyboard& keyboard) : keyboard_(keyboard) {}

    // One byte for a PC key code: its character code, or for a key without one the scan code
    // plus 127, modulo 256.
    static uint8_t encode(uint16_t code);

    void capture(); // moves one waiting key from the keyboard into an empty buffer
    int16_t take(); // the next key's byte, key_code::NONE when none waits
    // The next key's byte without taking it, so that one of several takers can claim it.
    int16_t peek() const { return holds_key_ ? key_ : 0; }

  private:
    Keyboard& keyboard_;
    uint8_t key_ = 0;
    bool holds_key_ = false;
};

} // namespace telvyra
