// ISO 8601 local time with its offset, written and read, and its moment since 1970.
#include "events/iso_time.h"

#include <cstdio>
#include <cstdlib>

namespace telvyra {

namespace {

// Days from 1970-01-01 to the civil date (proleptic Gregorian), after H. Hinnant.
int64_t days_from_civil(int64_t year, int month, int day) {
    // January and February count with the year before, which puts the leap day at the very end of
    // a year that starts in March.
    year -= month <= 2 ? 1 : 0;
    // Division truncates toward zero, so negative years are shifted first: year -1 gives era -1
    // and a year_of_era of 399, never a negative one.
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t year_of_era = year - era * 400;
    // March is month 0 here and February month 11. For 1 April, (153 * 1 + 2) / 5 + 1 - 1 = 31,
    // the days of March.
    const int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t day_of_era =
        year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    return era * 146097 + day_of_era - 719468;
}

// The digits of text[at, at + count) as a number; false when one is not a digit.
bool digits(std::string_view text, std::size_t at, std::size_t count, int& value) {
    // The range is not checked against the text's length here; the caller has to do that first.
    value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

} // namespace

std::string iso_local_time(const LocalTime& t) {
    // The sign is printed by itself, so the split works on the absolute value: -12600 gives 210
    // minutes, written "-03:30".
    const int offset_minutes = std::abs(t.utc_offset_seconds) / 60;
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", t.year, t.month,
                  t.day, t.hour, t.minute, t.second, t.utc_offset_seconds < 0 ? '-' : '+',
                  offset_minutes / 60, offset_minutes % 60);
    return text;
}

bool parse_iso_local_time(std::string_view text, LocalTime& time) {
    // 2026-12-24T14:58:42+01:00
    constexpr std::size_t LENGTH = 25;
    // The length is compared first, since the fixed positions that follow are read without a check
    // of their own.
    if (text.size() != LENGTH || text[4] != '-' || text[7] != '-' || text[10] != 'T' ||
        text[13] != ':' || text[16] != ':' || (text[19] != '+' && text[19] != '-') ||
        text[22] != ':')
        return false;
    LocalTime t;
    int offset_hours = 0, offset_minutes = 0;
    if (!digits(text, 0, 4, t.year) || !digits(text, 5, 2, t.month) || !digits(text, 8, 2, t.day) ||
        !digits(text, 11, 2, t.hour) || !digits(text, 14, 2, t.minute) ||
        !digits(text, 17, 2, t.second) || !digits(text, 20, 2, offset_hours) ||
        !digits(text, 23, 2, offset_minutes))
        return false;
    // A second of 60 passes, as a leap second is written so.
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour > 23 || t.minute > 59 ||
        t.second > 60 || offset_hours > 23 || offset_minutes > 59)
        return false;
    const int offset = (offset_hours * 60 + offset_minutes) * 60;
    t.utc_offset_seconds = text[19] == '-' ? -offset : offset;
    time = t;
    return true;
}

int64_t epoch_seconds(const LocalTime& t) {
    const int64_t days = days_from_civil(t.year, t.month, t.day);
    // Local time is ahead of UTC by the offset, so it is taken off: 14:58:42+01:00 is 13:58:42
    // UTC.
    return days * 86400 + t.hour * 3600 + t.minute * 60 + t.second - t.utc_offset_seconds;
}

} // namespace telvyra
