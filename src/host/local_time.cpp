// The local time from the C library, converted once a second; the milliseconds read each time.
#include "host/local_time.h"

#include <ctime>

namespace telvyra {

LocalTime local_time_now() {
    // The poll cycle asks many times a second; the conversion runs once a second.
    static time_t cached_second = -1;
    static LocalTime cached;
    timespec real{};
    clock_gettime(CLOCK_REALTIME, &real);
    const time_t now = real.tv_sec;
    if (now != cached_second) {
        tm local{};
        localtime_r(&now, &local);
        cached = LocalTime{local.tm_year + 1900,
                           local.tm_mon + 1,
                           local.tm_mday,
                           local.tm_hour,
                           local.tm_min,
                           local.tm_sec,
                           static_cast<int>(local.tm_gmtoff)};
        cached_second = now;
    }
    LocalTime time = cached;
    time.millisecond = static_cast<int>(real.tv_nsec / 1'000'000);
    return time;
}

} // namespace telvyra
