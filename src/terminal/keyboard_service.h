// The PC keyboard service: keys as 16-bit codes, scan code in the high byte, character code in
// the low byte.
#pragma once
#include <cstdint>

namespace telvyra {

bool keyboard_key_waiting();  // non-blocking: is a key waiting?
uint16_t keyboard_read_key(); // takes the waiting key; 0 when none waits

} // namespace telvyra
