// Tuning the receiver to a frequency the operator typed, with the modulation its band calls for.
#pragma once
#include <cstdint>

#include "receiver/receiver.h"
#include "receiver/results.h"

namespace telvyra {

// The modulation the program sets for a frequency: narrow FM, but wide FM in the broadcast band
// and AM in the air band (the band edges included).
Modulation band_modulation(int64_t hertz);

// Narrow FM always; then the band's own modulation where it has one; then the frequency. The
// picture takes the frequency first and each modulation as it is set. link_failed as soon as a
// command finds the link failed, else the frequency command's result.
CommandResult tune(Receiver& rx, int64_t hertz);

} // namespace telvyra
