// Local time written as ISO 8601 to the second with its offset from UTC, such as
// "2026-12-24T14:58:42+01:00", so a record says when wherever it is read; such a text read back,
// and the moment it names counted in seconds since 1970 (UTC).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "host/local_time.h"

namespace telvyra {

std::string iso_local_time(const LocalTime& time);

// Reads exactly the form iso_local_time writes; false (time untouched) for anything else.
bool parse_iso_local_time(std::string_view text, LocalTime& time);

// The moment a local time with its offset names, in seconds since 1970-01-01T00:00:00Z.
int64_t epoch_seconds(const LocalTime& time);

} // namespace telvyra
