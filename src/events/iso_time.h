// Local time written as ISO 8601 to the second with its offset from UTC, such as
// "2026-12-24T14:58:42+01:00", so a record says when wherever it is read.
#pragma once
#include <string>

#include "host/local_time.h"

namespace telvyra {

std::string iso_local_time(const LocalTime& time);

} // namespace telvyra
