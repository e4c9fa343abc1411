// The keyboard buffer between the keyboard service and the operating screen's keys.
#include "keyboard/key_buffer.h"

#include "platform/keyboard_service.h"

namespace telvyra {

uint8_t KeyBuffer::encode(uint16_t code) {
    const uint8_t character = static_cast<uint8_t>(code & 0xFF);
    if (character != 0 && character != 0xFF) return character;
    return static_cast<uint8_t>(((code >> 8) + 127) % 256);
}

void KeyBuffer::capture() {
    if (!keyboard_key_waiting()) return;
    const uint8_t key = encode(keyboard_read_key());
    // Both indices start again at 0 whenever the buffer is empty, so they stay inside it.
    if (head_ == tail_) head_ = tail_ = 0;
    keys_[head_] = key;
    if (tail_ != head_ - 1) ++head_;
}

int16_t KeyBuffer::take() {
    if (head_ == tail_) return 0;
    const int16_t key = keys_[tail_];
    ++tail_;
    if (head_ == tail_) head_ = tail_ = 0;
    return key;
}

} // namespace telvyra
