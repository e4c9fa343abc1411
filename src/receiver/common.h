// COMMON: frequency, mode, status, signal strength, memory and the cellular probe.
#pragma once
#include <cstdint>

namespace telvyra {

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
