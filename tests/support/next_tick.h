// For tests that run the real sleeping end of the wait: the tick count's next change on the
// real clock, by which a wait wakes at the latest, as a pass whose time runs out does.
#pragma once
#include <cstdint>

#include "host/clock.h"

namespace telvyra {

inline int32_t next_real_tick() {
    return static_cast<int32_t>(seconds_since_start() * TICKS_PER_SECOND) + 1;
}

} // namespace telvyra
