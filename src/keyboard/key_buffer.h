// The program's keyboard buffer: keys captured in the waiting passes of the link and handed out
// to the entry and the hot keys, as one-byte key codes. It holds at most one unread key.
#pragma once
#include <cstdint>

namespace telvyra {

class KeyBuffer {
  public:
    // One byte for a PC key code: its character code, or for a key without one the scan code
    // plus 127, modulo 256.
    static uint8_t encode(uint16_t code);

    void capture(); // moves one waiting key from the keyboard service into the buffer
    int16_t take(); // the next key's byte, key_code::NONE when none waits
    int head() const { return head_; } // where the next captured key is stored
    int tail() const { return tail_; } // the next key to hand out

  private:
    uint8_t keys_[256] = {};
    int16_t head_ = 0;
    int16_t tail_ = 0;
};

} // namespace telvyra
