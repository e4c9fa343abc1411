// The activity log's CSV record of a transmission.
#include "events/activity_log.h"

#include <cmath>
#include <cstdio>

#include "events/iso_time.h"
#include "events/modulation_names.h"

namespace telvyra {

namespace {

// Builds one record field by field; the order of the add() calls is the order of the columns.
class CsvRecord {
  public:
    // A field goes in quotes, its quotes doubled, when it holds a comma, a quote or a line end.
    void add(const std::string& field) {
        // Counts fields rather than testing for empty text, so an empty first field still gets its
        // comma.
        if (fields_++ > 0) text_ += ',';
        if (field.find_first_of(",\"\r\n") == std::string::npos) {
            text_ += field;
            return;
        }
        text_ += '"';
        for (const char c : field) {
            // The field a"b is written as "a""b".
            if (c == '"') text_ += '"';
            text_ += c;
        }
        text_ += '"';
    }
    std::string line() const { return text_ + "\r\n"; }

  private:
    std::string text_;
    int fields_ = 0;
};

std::string number(long long value) {
    return std::to_string(value);
}

// 12.34 becomes 12.3. The decimal mark follows the C locale; a comma there would make add() quote
// the field.
std::string tenths(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

} // namespace

// The fields must stay in the order of ActivityLog::HEADING, with the label last, as only their
// position ties them to a column.
std::string activity_log_line(const Transmission& t, bool label_column) {
    // Without samples there is no mean to divide out, and both level fields stay empty, because a
    // 0 would read as a measured level.
    const bool signal = t.signal_samples > 0;
    const double mean =
        signal ? static_cast<double>(t.signal_sum_dbm) / static_cast<double>(t.signal_samples)
               : 0.0;
    CsvRecord record;
    record.add(iso_local_time(t.start.local));
    record.add(tenths(t.duration_seconds));
    record.add(number(t.frequency_hz));
    record.add(modulation_name(t.modulation));
    record.add(signal ? number(t.peak_dbm) : "");
    // Rounds halves away from zero: a sum of -181 over 2 samples is -90.5 and is written as -91.
    record.add(signal ? number(std::llround(mean)) : "");
    record.add(t.ctcss);
    record.add(t.dcs);
    record.add(t.ltr.area);
    record.add(t.ltr.go_to);
    record.add(t.ltr.home);
    record.add(t.ltr.id);
    record.add(t.ltr.free);
    record.add(t.dtmf);
    record.add(t.scanning ? "1" : "0");
    if (label_column) record.add(t.label);
    return record.line();
}

// Compares the whole line, so a heading that still ends in "\r" matches neither and gives none.
std::optional<bool> log_label_column(const std::string& first_line) {
    const std::string line = first_line + "\r\n";
    if (line == ActivityLog::HEADING) return false;
    if (line == ActivityLog::LABELLED_HEADING) return true;
    return std::nullopt;
}

// An ended transmission's event must carry its transmission, which is dereferenced unchecked. The
// record and the heading both follow label_column_, so their columns agree.
void ActivityLog::on_event(const Event& event) {
    if (event.kind != EventKind::transmission_ended) return;
    output_->append(activity_log_line(*event.transmission, label_column_),
                    label_column_ ? LABELLED_HEADING : HEADING);
}

} // namespace telvyra
