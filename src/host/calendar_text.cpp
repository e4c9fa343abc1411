// The calendar clock's text for the time of day shown (tests link their own double).
#include <cstring>
#include <ctime>

#include "host/clock.h"

namespace telvyra {

int64_t calendar_second() {
    return static_cast<int64_t>(time(nullptr));
}

void calendar_text(char out[25]) {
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
    std::memcpy(out, cached, sizeof cached);
}

} // namespace telvyra
