// Frequencies as the receiver carries them: five BCD bytes, least significant byte first, two
// digits each with the more significant digit in the high nibble (1 GHz down to 1 Hz).
#pragma once
#include <cstdint>

#include "receiver/receiver_picture.h"

namespace telvyra {

constexpr int FREQUENCY_BYTES = 5;

// Packs freq (0 to 9,999,999,999 Hz) into its five BCD bytes.
void pack_frequency(int64_t freq, uint8_t bcd[FREQUENCY_BYTES]);

// True when every nibble of the count bytes is a decimal digit.
bool bcd_digits_valid(const uint8_t* bytes, int count);

// True when the ten digits of five valid BCD bytes stay within 32 bits (4,294,967,295 Hz):
// anything above would be taken modulo 2^32, a frequency the receiver never had.
bool bcd_frequency_fits(const uint8_t bcd[FREQUENCY_BYTES]);

// Sets the picture's frequency in hertz and its display text from five BCD bytes.
void decode_frequency(const uint8_t bcd[FREQUENCY_BYTES], ReceiverPicture& picture);

} // namespace telvyra
