// The host's calendar clock: its second and its text in local time.
#include <ctime>

#include "host/clock.h"

namespace telvyra {

int64_t HostCalendar::second() const {
    return static_cast<int64_t>(time(nullptr));
}

// The clock on the screen asks once a second: no cache is worth keeping here.
void HostCalendar::text(char out[25]) const {
    const time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    strftime(out, 25, "%a %b %d %H:%M:%S %Y", &local);
}

} // namespace telvyra
