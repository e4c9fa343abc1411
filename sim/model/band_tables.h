// Reference data of the simulated band: the standard CTCSS tones, the standard DCS codes and the
// receiver's preset memory channels.
#pragma once
#include <cstddef>
#include <cstdint>

namespace telvyra::sim {

// CTCSS tones in tenths of a hertz (670 is 67.0 Hz).
extern const int CTCSS_TONES[];
extern const std::size_t CTCSS_TONE_COUNT;

// DCS codes as their three octal digits read as a decimal number (23 is code 023).
extern const int DCS_CODES[];
extern const std::size_t DCS_CODE_COUNT;

constexpr int MEMORY_CHANNELS = 100;
constexpr uint8_t MODE_AM = 0x02, MODE_NFM = 0x05, MODE_WFM = 0x06;

struct MemoryChannel {
    uint64_t frequency_hz = 0; // 0: the channel is empty
    uint8_t mode = 0;
};

// The factory memory: channel 0 empty, channels 1 to 99 spread over the bands a listener
// keeps in a scanner (air, amateur, marine, public service, business, trunking, broadcast).
MemoryChannel preset_memory_channel(int channel);

bool is_standard_ctcss_tone(int tenths);
bool is_standard_dcs_code(int code);

} // namespace telvyra::sim
