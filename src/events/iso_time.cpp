// ISO 8601 local time with its offset.
#include "events/iso_time.h"

#include <cstdio>
#include <cstdlib>

namespace telvyra {

// Writes the sign apart from the offset's size, so that division and remainder work on a positive
// number: -12600 seconds gives 210 minutes and "-03:30".
std::string iso_local_time(const LocalTime& t) {
    const int offset_minutes = std::abs(t.utc_offset_seconds) / 60;
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", t.year, t.month,
                  t.day, t.hour, t.minute, t.second, t.utc_offset_seconds < 0 ? '-' : '+',
                  offset_minutes / 60, offset_minutes % 60);
    return text;
}

} // namespace telvyra
