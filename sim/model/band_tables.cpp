// The tables of the simulated band: CTCSS tones, DCS codes and the preset memory channels.
#include "model/band_tables.h"

namespace telvyra::sim {

// Namespace-scope const data is private to its file by default; the extern declarations in the
// header are what make these tables visible elsewhere.
const int CTCSS_TONES[] = {670,  693,  719,  744,  770,  797,  825,  854,  885,  915,
                           948,  974,  1000, 1035, 1072, 1109, 1148, 1188, 1230, 1273,
                           1318, 1365, 1413, 1462, 1514, 1567, 1598, 1622, 1655, 1679,
                           1713, 1738, 1773, 1799, 1835, 1862, 1899, 1928, 1966, 1995,
                           2035, 2065, 2107, 2181, 2257, 2291, 2336, 2418, 2503, 2541};
// The count is exported because the header declares the array without a size, so sizeof works only
// here.
const std::size_t CTCSS_TONE_COUNT = sizeof CTCSS_TONES / sizeof CTCSS_TONES[0];

// Codes are written without leading zeros because C++ would read 023 as octal, which is 19.
const int DCS_CODES[] = {23,  25,  26,  31,  32,  36,  43,  47,  51,  53,  54,  65,  71,  72,  73,
                         74,  114, 115, 116, 122, 125, 131, 132, 134, 143, 145, 152, 155, 156, 162,
                         165, 172, 174, 205, 212, 223, 225, 226, 243, 244, 245, 246, 251, 252, 255,
                         261, 263, 265, 266, 271, 274, 306, 311, 315, 325, 331, 332, 343, 346, 351,
                         356, 364, 365, 371, 411, 412, 413, 423, 431, 432, 445, 446, 452, 454, 455,
                         462, 464, 465, 466, 503, 506, 516, 523, 526, 532, 546, 565, 606, 612, 624,
                         627, 631, 632, 654, 662, 664, 703, 712, 723, 731, 732, 734, 743, 754};
const std::size_t DCS_CODE_COUNT = sizeof DCS_CODES / sizeof DCS_CODES[0];

namespace {

// A run of channels on a regular raster within one band.
struct PresetBlock {
    int first_channel;
    int count;
    uint64_t first_hz;
    uint64_t step_hz;
    uint8_t mode;
};

constexpr PresetBlock PRESET_BLOCKS[] = {
    {1, 10, 118'100'000, 1'525'000, MODE_AM},   // air band: towers, approach, ATIS
    {11, 10, 145'500'000, 125'000, MODE_NFM},   // 2 m amateur simplex and repeaters
    {21, 10, 156'300'000, 250'000, MODE_NFM},   // marine VHF, channel 6 upwards
    {31, 10, 153'800'000, 1'012'500, MODE_NFM}, // VHF public service and business
    {41, 10, 433'500'000, 612'500, MODE_NFM},   // 70 cm amateur
    {51, 10, 451'150'000, 1'375'000, MODE_NFM}, // UHF business
    {61, 10, 462'562'500, 25'000, MODE_NFM},    // UHF personal radio
    {71, 10, 851'012'500, 1'500'000, MODE_NFM}, // 800 MHz trunked systems (LTR)
    {81, 10, 88'500'000, 2'000'000, MODE_WFM},  // FM broadcast
    {91, 9, 162'400'000, 25'000, MODE_NFM},     // weather broadcasts and others
};

} // namespace

// Channel 73 falls in the block from 71 with offset 2, giving 851.0125 + 2 * 1.5 = 854.0125 MHz.
// The blocks must not overlap, since the first match wins.
MemoryChannel preset_memory_channel(int channel) {
    for (const PresetBlock& block : PRESET_BLOCKS) {
        int offset = channel - block.first_channel;
        if (offset >= 0 && offset < block.count)
            return {block.first_hz + block.step_hz * static_cast<uint64_t>(offset), block.mode};
    }
    // Channel 0 and numbers above 99 match no block and come back empty.
    return {};
}

bool is_standard_ctcss_tone(int tenths) {
    for (int tone : CTCSS_TONES)
        if (tone == tenths) return true;
    return false;
}

bool is_standard_dcs_code(int code) {
    for (int known : DCS_CODES)
        if (known == code) return true;
    return false;
}

} // namespace telvyra::sim
