// An activity log as the history reads it at start (the whole input is the file's text): any
// file may stand where the log is named. Checked: every row read has a start, a frequency and a
// length that make sense, and written again as the log writes it, it reads back as the same line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "events/activity_log.h"
#include "events/activity_log_reader.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace telvyra;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Read as a whole file and as a tail below the file's heading.
    for (const std::string_view heading : {std::string_view(), std::string_view(ActivityLog::HEADING)}) {
        for (const Transmission& t : read_activity_log_rows(text, heading)) {
            const LocalTime& s = t.start.local;
            FUZZ_CHECK(s.month >= 1 && s.month <= 12 && s.day >= 1 && s.day <= 31 && s.hour < 24 &&
                           s.minute < 60 && s.second <= 60,
                       "a start of %04d-%02d-%02d %02d:%02d:%02d", s.year, s.month, s.day, s.hour,
                       s.minute, s.second);
            FUZZ_CHECK(t.frequency_hz > 0, "a row without a frequency");
            FUZZ_CHECK(t.duration_seconds >= 0, "a length of %f", t.duration_seconds);
            const std::string line = activity_log_line(t);
            const std::vector<Transmission> again =
                read_activity_log_rows(std::string(ActivityLog::HEADING) + line);
            FUZZ_CHECK(again.size() == 1 && activity_log_line(again[0]) == line,
                       "\"%s\" does not read back as it was written", line.c_str());
        }
    }
    return 0;
}
