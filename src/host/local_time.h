// The calendar clock's local time as numbers, with its offset from UTC, for time stamps that
// say when something happened wherever the record is read.
#pragma once

namespace telvyra {

struct LocalTime {
    int year = 1970, month = 1, day = 1; // month and day count from 1
    int hour = 0, minute = 0, second = 0;
    int utc_offset_seconds = 0; // east of Greenwich is positive
    int millisecond = 0;        // within the second, for records that need finer stamps
};

LocalTime local_time_now();

} // namespace telvyra
