// The PC's 16-bit key codes of the keys ncurses decodes.
#pragma once
#include <cstdint>

namespace telvyra {

// Maps one key as ncurses delivers it (a character or a KEY_ code) to a PC key code; 0 for a
// key that has no PC code.
uint16_t pc_key_code(bool is_function_key, uint32_t value);
constexpr uint16_t PC_KEY_CTRL_X = 0x2D18;
constexpr uint16_t PC_KEY_CTRL_L = 0x260C;

} // namespace telvyra
