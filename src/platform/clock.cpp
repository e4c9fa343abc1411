// The monotonic clock under every timing of the platform, and the wake-up time of the tick count.
#include "platform/clock.h"

#include <cmath>
#include <ctime>

namespace telvyra {

double monotonic_seconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double seconds_since_start() {
    static const double start = monotonic_seconds();
    return monotonic_seconds() - start;
}

double seconds_to_next_tick() {
    const double elapsed = seconds_since_start();
    const double next = std::floor(elapsed * TICKS_PER_SECOND) + 1.0;
    return next / TICKS_PER_SECOND - elapsed;
}

} // namespace telvyra
