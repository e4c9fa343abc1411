// The activity log read back: the transmissions of its rows, for a history that goes on across
// runs. Only the file's tail is read, so a log of any size is read in about the same time; a row
// that does not read (cut, damaged, from another program) is passed over.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "events/event.h"

namespace telvyra {

// The rows of text, oldest first. heading is the line that names the columns (the file's first
// line) for a text that starts below it; a heading line within text names them from there on.
// Without a heading that names at least the start and the frequency, no row is read.
std::vector<Transmission> read_activity_log_rows(std::string_view text,
                                                 std::string_view heading = {});

// The last `rows` transmissions of the log at path, oldest first; none when it cannot be read.
std::vector<Transmission> read_activity_log_tail(const std::string& path, std::size_t rows);

} // namespace telvyra
