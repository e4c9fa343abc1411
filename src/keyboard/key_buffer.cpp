// The keyboard buffer between the keyboard and the operating screen's keys.
#include "keyboard/key_buffer.h"


namespace telvyra {

uint8_t KeyBuffer::encode(uint16_t code) {
    const uint8_t character = static_cast<uint8_t>(code & 0xFF);
    if (character != 0 && character != 0xFF) return character;
    return static_cast<uint8_t>(((code >> 8) + 127) % 256);
}

void KeyBuffer::capture() {
    if (!keyboard_.key_waiting()) return;
    // While a key waits unread the next one stays in the keyboard, which keeps a burst
    // of keys (a paste, autorepeat) whole and in order; the buffer never has to drop one.
    if (holds_key_) return;
    key_ = encode(keyboard_.read_key());
    holds_key_ = true;
}

int16_t KeyBuffer::take() {
    if (!holds_key_) return 0;
    holds_key_ = false;
    return key_;
}

} // namespace telvyra
