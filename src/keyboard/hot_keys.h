// The hot keys of the operating screen: each call carries out at most one key.
#pragma once
#include <cstdint>

namespace telvyra {

// Key codes of keys without a character code (127 plus the scan code), and the two character
// codes that step a level by ten.
constexpr int16_t KEY_UP = 199;
constexpr int16_t KEY_LEFT = 202;
constexpr int16_t KEY_RIGHT = 204;
constexpr int16_t KEY_DOWN = 207;
constexpr int16_t KEY_UP_TEN = 133;
constexpr int16_t KEY_DOWN_TEN = 136;

// RESULT_EXIT for CTRL-X, RESULT_TIMEOUT when a command found the link lost, else 0.
int16_t scan_keys();

} // namespace telvyra
