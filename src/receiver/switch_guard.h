// The switch guard: the five bytes the receiver requires in the emulation switch frame before it
// changes mode. A protocol constant shared by the program and the simulated receiver; no byte
// may be FF, which ends a frame in memory.
#pragma once
#include <cstdint>

namespace telvyra {

constexpr uint8_t SWITCH_GUARD[5] = {0x54, 0x4C, 0x56, 0x32, 0x31};

} // namespace telvyra
