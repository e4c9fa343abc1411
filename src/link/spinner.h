#pragma once
#include <cstdint>

namespace telvyra {

extern int16_t spinner; // phase, 0 to 3

void update_spinner(); // draws the next spinner character at column 3, row 24

} // namespace telvyra
