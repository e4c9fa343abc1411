#include "link/key_buffer.h"

#include "platform/keyboard_service.h"

namespace telvyra {

uint8_t keybuffer[256] = {};
int16_t kbhp = 0;
int16_t kbtp = 0;

uint8_t encode_key(uint16_t code) {
    const uint8_t character = static_cast<uint8_t>(code & 0xFF);
    if (character != 0 && character != 0xFF) return character;
    return static_cast<uint8_t>(((code >> 8) + 127) % 256);
}

void scan_kb() {
    if (!keyboard_key_waiting()) return;
    const uint8_t key = encode_key(keyboard_read_key());
    // Both indices start again at 0 whenever the buffer is empty, so they stay inside it.
    if (kbhp == kbtp) kbhp = kbtp = 0;
    keybuffer[kbhp] = key;
    if (kbtp != kbhp - 1) ++kbhp;
}

int16_t read_kb() {
    if (kbhp == kbtp) return 0;
    const int16_t key = keybuffer[kbtp];
    ++kbtp;
    if (kbhp == kbtp) kbhp = kbtp = 0;
    return key;
}

} // namespace telvyra
