// For tests that run the real sleeping end of the wait: the real poll loop on the host's clock,
// and the tick count's next change on it, by which a wait wakes at the latest, as a pass whose
// time runs out does.
#pragma once
#include <cstdint>

#include "host/clock.h"
#include "host/poll_wait.h"

namespace telvyra {

inline HostClock& real_clock() {
    static HostClock clock;
    return clock;
}

inline PollLoop& real_loop() {
    static PollLoop loop{real_clock()};
    return loop;
}

inline int32_t next_real_tick() {
    return real_clock().tick_count() + 1;
}

} // namespace telvyra
