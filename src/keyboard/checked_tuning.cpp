// The frequency entry's checks in front of the tuning sequence.
#include "keyboard/checked_tuning.h"

#include "receiver/common.h"
#include "receiver/tuning.h"

namespace telvyra {

// Checks a frequency in hertz before the receiver is asked to tune, and gives the verdict as a
// name or as a message for the operator. The range is tested before the raster, so a frequency
// that fails both is reported as out of range. The receiver is reached once both checks have
// passed.
const char* name_of(TuneVerdict verdict) {
    switch (verdict) {
    case TuneVerdict::tuned:
        return "tuned";
    case TuneVerdict::out_of_range:
        return "out_of_range";
    case TuneVerdict::invalid_multiple:
        return "invalid_multiple";
    case TuneVerdict::link_failed:
        return "link_failed";
    }
    return "?";
}

const char* refusal_text(TuneVerdict verdict) {
    switch (verdict) {
    case TuneVerdict::out_of_range:
        return "Frequency out of range";
    case TuneVerdict::invalid_multiple:
        return "Invalid multiple";
    case TuneVerdict::tuned:
    case TuneVerdict::link_failed:
        break;
    }
    return "";
}

TuneVerdict tune_checked(Receiver& rx, int64_t hertz) {
    if (frequency_out_of_range(hertz)) return TuneVerdict::out_of_range;
    if (!frequency_on_raster(hertz)) return TuneVerdict::invalid_multiple;
    // A result other than a failed link counts as tuned.
    if (tune(rx, hertz) == CommandResult::link_failed) return TuneVerdict::link_failed;
    return TuneVerdict::tuned;
}

} // namespace telvyra
