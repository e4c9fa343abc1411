// The local time from the C library, converted once a second; the milliseconds read each time.
#include "host/local_time.h"

namespace telvyra {

LocalTime LocalClock::now() {
    timespec real{};
    clock_gettime(CLOCK_REALTIME, &real);
    const time_t second = real.tv_sec;
    if (second != converted_second_) {
        tm local{};
        localtime_r(&second, &local);
        converted_ = LocalTime{local.tm_year + 1900,
                               local.tm_mon + 1,
                               local.tm_mday,
                               local.tm_hour,
                               local.tm_min,
                               local.tm_sec,
                               static_cast<int>(local.tm_gmtoff)};
        converted_second_ = second;
    }
    LocalTime time = converted_;
    time.millisecond = static_cast<int>(real.tv_nsec / 1'000'000);
    return time;
}

} // namespace telvyra
