// COMMON: frequency, mode, status, signal strength, memory and the cellular probe.
#pragma once
#include <cstdint>

#include "receiver/receiver.h"
#include "receiver/results.h"

namespace telvyra {

// Below or above the tuning range, or in one of the excluded bands (the ends allowed).
bool frequency_out_of_range(int64_t freq);
// A whole multiple of 5 kHz or of 12.5 kHz.
bool frequency_on_raster(int64_t freq);
// True when the program never tunes to freq: out of range, or off the channel raster.
bool frequency_blocked(int64_t freq);

CommandResult write_frequency(Receiver& rx, int32_t freq);
CommandResult read_frequency(Receiver& rx);
CommandResult read_memory(Receiver& rx, int16_t ml);
CommandResult read_mode(Receiver& rx);
CommandResult read_status(Receiver& rx);
CommandResult read_signal_strength(Receiver& rx);
CommandResult check_cellular(Receiver& rx);

} // namespace telvyra
