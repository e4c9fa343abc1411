// BCD bytes to numbers and back, as the receiver carries them.
#include "model/bcd.h"

namespace telvyra::sim {

// Packs decimal digit pairs into bytes and unpacks them, singly or as a five-byte frequency;
// digits above the lowest two are dropped, so 146 becomes hex 46.
uint8_t to_bcd(int value) {
    return static_cast<uint8_t>(((value / 10) % 10) << 4 | value % 10);
}

int from_bcd(uint8_t byte) {
    int high = byte >> 4, low = byte & 0x0F;
    if (high > 9 || low > 9) return -1;
    return high * 10 + low;
}

void frequency_to_bcd(uint64_t hz, uint8_t out[5]) {
    for (int i = 0; i < 5; ++i) {
        // 146520000 Hz becomes 00 00 52 46 01 in hex.
        out[i] = to_bcd(static_cast<int>(hz % 100));
        hz /= 100;
    }
}

bool frequency_from_bcd(const uint8_t in[5], uint64_t& hz) {
    uint64_t value = 0;
    for (int i = 4; i >= 0; --i) {
        int pair = from_bcd(in[i]);
        if (pair < 0) return false;
        value = value * 100 + static_cast<uint64_t>(pair);
    }
    // Set only after all five bytes have passed, so a bad one leaves hz untouched.
    hz = value;
    return true;
}

} // namespace telvyra::sim
