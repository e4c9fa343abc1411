// The band-to-modulation rule and the tuning sequence.
#include "receiver/tuning.h"

#include "receiver/common.h"
#include "receiver/modes.h"

namespace telvyra {

namespace {

// Picks a modulation from the band a frequency lies in, then sends the mode and frequency commands
// in order while the picture records each step.
constexpr struct {
    int64_t low, high;
    Modulation modulation;
} BANDS[] = {
    {88'000'000, 108'000'000, Modulation::wide_fm}, // broadcast
    {109'000'000, 130'000'000, Modulation::am},     // air
};

} // namespace

// The bands do not touch: 108,500,000 lies between them and gives narrow FM.
Modulation band_modulation(int64_t hertz) {
    for (const auto& band : BANDS)
        if (hertz >= band.low && hertz <= band.high) return band.modulation;
    return Modulation::narrow_fm;
}

CommandResult tune(Receiver& rx, int64_t hertz) {
    rx.picture.frequency_hz = static_cast<uint32_t>(hertz);
    // Only link_failed ends the sequence; after other results the picture still takes the
    // modulation and tuning goes on.
    if (enable_nfm_mode(rx) == CommandResult::link_failed) return CommandResult::link_failed;
    rx.picture.modulation = Modulation::narrow_fm;
    const Modulation wanted = band_modulation(hertz);
    if (wanted == Modulation::wide_fm) {
        if (enable_wfm_mode(rx) == CommandResult::link_failed) return CommandResult::link_failed;
        rx.picture.modulation = wanted;
    }
    if (wanted == Modulation::am) {
        if (enable_am_mode(rx) == CommandResult::link_failed) return CommandResult::link_failed;
        rx.picture.modulation = wanted;
    }
    // Keeps its value only for hertz up to 2,147,483,647.
    return write_frequency(rx, static_cast<int32_t>(hertz));
}

} // namespace telvyra
