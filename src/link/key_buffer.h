// The program's keyboard buffer: holds at most one unread key, as one-byte key codes.
#pragma once
#include <cstdint>

namespace telvyra {

extern uint8_t keybuffer[256];
extern int16_t kbhp; // where the next captured key is stored
extern int16_t kbtp; // the next key to hand out

// One byte for a PC key code: its character code, or for a key without one the scan code plus
// 127, modulo 256.
uint8_t encode_key(uint16_t code);
void scan_kb();     // moves one waiting key from the keyboard service into the buffer
int16_t read_kb();  // the next key's byte, 0 when none waits

} // namespace telvyra
