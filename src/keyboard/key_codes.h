// The one-byte key codes the key buffer hands out: a key's character code, or for a key without
// one its scan code plus 127, modulo 256.
#pragma once
#include <cstdint>

namespace telvyra::key_code {

constexpr int16_t NONE = 0;
constexpr int16_t BACKSPACE = 8;
constexpr int16_t TAB = 9;
constexpr int16_t ENTER = 13;
constexpr int16_t CTRL_X = 24;
constexpr int16_t ESCAPE = 27;
constexpr int16_t CURSOR_UP = 199;
constexpr int16_t CURSOR_LEFT = 202;
constexpr int16_t CURSOR_RIGHT = 204;
constexpr int16_t CURSOR_DOWN = 207;
constexpr int16_t HOME = 198;
constexpr int16_t END = 206;
// The two character codes that step a level by ten: Page Up and Page Down deliver them.
constexpr int16_t UP_TEN = 133;
constexpr int16_t DOWN_TEN = 136;
constexpr int16_t PAGE_UP = UP_TEN;
constexpr int16_t PAGE_DOWN = DOWN_TEN;

} // namespace telvyra::key_code
