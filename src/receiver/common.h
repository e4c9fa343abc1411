// COMMON: frequency, mode, status, signal strength, memory and the cellular probe.
#pragma once
#include <cstdint>

namespace telvyra {

// Below or above the tuning range, or in one of the excluded bands (the ends allowed).
bool frequency_out_of_range(int64_t freq);
// A whole multiple of 5 kHz or of 12.5 kHz.
bool frequency_on_raster(int64_t freq);
// True when freq lies in one of the six bands the program never tunes to.
bool frequency_blocked(int64_t freq);

int16_t Write_frequency(int32_t freq);
int16_t Read_frequency();
int16_t Read_memory(int16_t ml);
int16_t Read_mode();
int16_t Read_status(); // 0 on success
int16_t Read_signal_strength();
int16_t Check_cellular();

} // namespace telvyra
