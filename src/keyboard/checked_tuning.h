// Tuning to a frequency the way the frequency entry does: its range and raster checks, then
// its modulation rule. The step keys and the views tune through it too.
#pragma once
#include <cstdint>

#include "receiver/receiver.h"

namespace telvyra {

enum class TuneVerdict {
    tuned,            // the commands went out (the receiver may still have refused one)
    out_of_range,     // below or above the tuning range, or in an excluded band
    invalid_multiple, // in range, on neither channel raster
    link_failed,
};
const char* name_of(TuneVerdict verdict);

// The frequency entry's message for a refused frequency; empty for the others.
const char* refusal_text(TuneVerdict verdict);

TuneVerdict tune_checked(Receiver& rx, int64_t hertz);

} // namespace telvyra
