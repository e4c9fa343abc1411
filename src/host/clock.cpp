// The monotonic clock under every timing of the program, and when the calendar clock next
// changes.
#include "host/clock.h"

#include <ctime>

namespace telvyra {

double monotonic_seconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

HostClock::HostClock() : start_(monotonic_seconds()) {}

double HostClock::seconds() const {
    return monotonic_seconds() - start_;
}

double seconds_to_next_calendar_second() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return 1.0 - static_cast<double>(now.tv_nsec) / 1e9;
}

} // namespace telvyra
