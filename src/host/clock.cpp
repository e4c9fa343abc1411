// The monotonic clock under every timing of the platform, and when the tick count and the
// calendar clock next change.
#include "host/clock.h"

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

double seconds_until_tick(int32_t tick) {
    return tick / TICKS_PER_SECOND - seconds_since_start();
}

double seconds_to_next_calendar_second() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return 1.0 - static_cast<double>(now.tv_nsec) / 1e9;
}

} // namespace telvyra
