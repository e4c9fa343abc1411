// TAPE: the tape-recorder relay.
#pragma once
#include <cstdint>

namespace telvyra {

int16_t Enable_tape_recorder();
int16_t Disable_tape_recorder();

} // namespace telvyra
