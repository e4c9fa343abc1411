// BCD digit pairs as the receiver carries them on the wire: the more significant digit in the
// high nibble.
#pragma once
#include <cstdint>

namespace telvyra::sim {

// value 0..99 -> one BCD byte.
uint8_t to_bcd(int value);
// One BCD byte -> 0..99, or -1 when a nibble is above 9.
int from_bcd(uint8_t byte);

// Frequency in Hz -> five bytes, least significant pair first (10 Hz/1 Hz in byte 0).
void frequency_to_bcd(uint64_t hz, uint8_t out[5]);
// Five bytes -> Hz; false when a nibble is above 9.
bool frequency_from_bcd(const uint8_t in[5], uint64_t& hz);

} // namespace telvyra::sim
