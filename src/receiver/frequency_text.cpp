// Frequencies between hertz, their five BCD bytes and their display text.
#include "receiver/frequency_text.h"

#include <cstdint>

namespace telvyra {

// Converts between hertz and BCD by taking two decimal digits per byte, lowest pair first:
// 146,520,000 packs to 00 00 52 46 01. Decoding walks the bytes backwards to get the digits in
// reading order, and needs bytes that already passed bcd_digits_valid and then bcd_frequency_fits.
void pack_frequency(int64_t freq, uint8_t bcd[FREQUENCY_BYTES]) {
    for (int i = 0; i < FREQUENCY_BYTES; ++i) {
        const int low = static_cast<int>(freq % 10);
        const int high = static_cast<int>(freq / 10 % 10);
        bcd[i] = static_cast<uint8_t>(high << 4 | low);
        freq /= 100;
    }
}

bool bcd_digits_valid(const uint8_t* bytes, int count) {
    for (int i = 0; i < count; ++i)
        if ((bytes[i] >> 4) > 9 || (bytes[i] & 0x0F) > 9) return false;
    return true;
}

bool bcd_frequency_fits(const uint8_t bcd[FREQUENCY_BYTES]) {
    // Ten digits reach 9,999,999,999, so the sum needs 64 bits to be compared with the 32-bit
    // limit.
    uint64_t hertz = 0;
    for (int i = FREQUENCY_BYTES - 1; i >= 0; --i)
        hertz = hertz * 100 + static_cast<uint64_t>((bcd[i] >> 4) * 10 + (bcd[i] & 0x0F));
    return hertz <= UINT32_MAX;
}

void decode_frequency(const uint8_t bcd[FREQUENCY_BYTES], ReceiverPicture& picture) {
    char digits[10];
    for (int i = 0; i < FREQUENCY_BYTES; ++i) {
        const uint8_t byte = bcd[FREQUENCY_BYTES - 1 - i];
        digits[2 * i] = static_cast<char>('0' + (byte >> 4));
        digits[2 * i + 1] = static_cast<char>('0' + (byte & 0x0F));
    }
    uint64_t hertz = 0;
    for (const char digit : digits)
        hertz = hertz * 10 + static_cast<uint64_t>(digit - '0');
    picture.frequency_hz = static_cast<uint32_t>(hertz);

    // "dddd.dddd MHz": the 10 Hz and 1 Hz digits are not shown.
    char* frequency = picture.frequency_text;
    int n = 0;
    for (int i = 0; i < 4; ++i)
        frequency[n++] = digits[i];
    frequency[n++] = '.';
    for (int i = 4; i < 8; ++i)
        frequency[n++] = digits[i];
    // The loop also copies the literal's terminating zero, which ends the text after 13
    // characters.
    for (const char c : " MHz")
        frequency[n++] = c;
    // At most two leading zeros are blanked: "0025.0000" becomes "  25.0000", while "1000.0000"
    // stays whole.
    if (frequency[0] == '0') {
        frequency[0] = ' ';
        if (frequency[1] == '0') frequency[1] = ' ';
    }
}

} // namespace telvyra
