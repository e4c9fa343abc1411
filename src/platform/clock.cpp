#include "platform/clock.h"

#include <cmath>
#include <ctime>

#include "platform/doubles.h"
#include "platform/doubles_internal.h"

namespace telvyra {

namespace {

constexpr double TICKS_PER_SECOND = 1193180.0 / 65536.0;

double program_start_seconds() {
    static const double start = monotonic_seconds();
    return start;
}

} // namespace

double monotonic_seconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

int32_t tick_count() {
    if (platform_doubles_active())
        return static_cast<int32_t>(std::floor(double_clock_ms() / 1000.0 * TICKS_PER_SECOND));
    const double elapsed = monotonic_seconds() - program_start_seconds();
    return static_cast<int32_t>(static_cast<int64_t>(elapsed * TICKS_PER_SECOND));
}

double seconds_to_next_tick() {
    const double elapsed = monotonic_seconds() - program_start_seconds();
    const double next = std::floor(elapsed * TICKS_PER_SECOND) + 1.0;
    return next / TICKS_PER_SECOND - elapsed;
}

void calendar_text(char out[25]) {
    if (platform_doubles_active()) {
        double_calendar(out);
        return;
    }
    // The text changes once a second; the conversion is done only then.
    static time_t cached_second = -1;
    static char cached[25] = "";
    const time_t now = time(nullptr);
    if (now != cached_second) {
        tm local{};
        localtime_r(&now, &local);
        strftime(cached, sizeof cached, "%a %b %d %H:%M:%S %Y", &local);
        cached_second = now;
    }
    for (int i = 0; i < 25; ++i) out[i] = cached[i];
}

} // namespace telvyra
