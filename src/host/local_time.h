// The calendar clock's local time as numbers, with its offset from UTC, for time stamps that
// say when something happened wherever the record is read.
#pragma once
#include <ctime>

namespace telvyra {

struct LocalTime {
    int year = 1970, month = 1, day = 1; // month and day count from 1
    int hour = 0, minute = 0, second = 0;
    int utc_offset_seconds = 0; // east of Greenwich is positive
    int millisecond = 0;        // within the second, for records that need finer stamps
};

// The local time from the C library: asked many times a second, it converts once a second and
// reads the milliseconds each time.
class LocalClock {
  public:
    LocalTime now();

  private:
    time_t converted_second_ = -1;
    LocalTime converted_;
};

} // namespace telvyra
