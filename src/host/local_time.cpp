// The local time from the C library, converted once a second.
#include "host/local_time.h"

#include <ctime>

namespace telvyra {

LocalTime local_time_now() {
    // The poll cycle asks many times a second; the conversion runs once a second.
    static time_t cached_second = -1;
    static LocalTime cached;
    const time_t now = time(nullptr);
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
    return cached;
}

} // namespace telvyra
