// The calendar clock's text for the time of day shown (tests link their own double).
#include <ctime>

#include "host/clock.h"

namespace telvyra {

int64_t calendar_second() {
    return static_cast<int64_t>(time(nullptr));
}

// The clock on the screen asks once a second: no cache is worth keeping here.
void calendar_text(char out[25]) {
    const time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    strftime(out, 25, "%a %b %d %H:%M:%S %Y", &local);
}

} // namespace telvyra
