// Reading the activity log's CSV rows (RFC 4180) back into transmissions.
#include "events/activity_log_reader.h"

#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>

#include "events/iso_time.h"
#include "events/modulation_names.h"

namespace telvyra {

namespace {

enum class Column {
    start,
    duration,
    frequency,
    mode,
    peak,
    mean,
    ctcss,
    dcs,
    area,
    go_to,
    home,
    id,
    free,
    dtmf,
    scanning,
    label,
    count
};

constexpr struct {
    Column column;
    std::string_view name;
} COLUMN_NAMES[] = {
    {Column::start, "start"},
    {Column::duration, "duration_s"},
    {Column::frequency, "frequency_hz"},
    {Column::mode, "mode"},
    {Column::peak, "peak_dbm"},
    {Column::mean, "mean_dbm"},
    {Column::ctcss, "ctcss_hz"},
    {Column::dcs, "dcs"},
    {Column::area, "ltr_area"},
    {Column::go_to, "ltr_goto"},
    {Column::home, "ltr_home"},
    {Column::id, "ltr_id"},
    {Column::free, "ltr_free"},
    {Column::dtmf, "dtmf"},
    {Column::scanning, "scanning"},
    {Column::label, "label"},
};

// Longer fields than any the log writes are not the log's.
constexpr std::size_t FIELD_MAX = 8192;
// Longer than any transmission lasts (three years): a damaged length, not a transmission.
constexpr double DURATION_MAX_SECONDS = 1e8;

using Fields = std::vector<std::string>;

// Where each column stands in a row; -1: not in this log.
using ColumnPlaces = std::array<int, static_cast<std::size_t>(Column::count)>;

// One record from text at `at`, which moves behind its line end; false for a broken record (an
// unclosed quote, a quote inside an unquoted field, an oversized field). The log writes no line
// end inside a field, so a line end always ends the record: one stray quote costs one row.
bool next_record(std::string_view text, std::size_t& at, Fields& fields) {
    fields.assign(1, std::string());
    bool quoted = false, was_quoted = false, sound = true;
    while (at < text.size()) {
        const char c = text[at++];
        std::string& field = fields.back();
        if (c == '\n') break;
        if (quoted) {
            if (c != '"') {
                field += c;
            } else if (at < text.size() && text[at] == '"') {
                field += '"';
                ++at;
            } else {
                quoted = false;
            }
        } else if (c == ',') {
            fields.emplace_back();
            was_quoted = false;
        } else if (c == '\r') {
            continue;
        } else if (c == '"') {
            if (!field.empty() || was_quoted) sound = false;
            quoted = was_quoted = true;
        } else {
            if (was_quoted) sound = false;
            field += c;
        }
        if (fields.back().size() > FIELD_MAX) sound = false;
    }
    return sound && !quoted;
}

std::optional<ColumnPlaces> places_of(const Fields& heading) {
    ColumnPlaces places;
    places.fill(-1);
    for (std::size_t i = 0; i < heading.size(); ++i)
        for (const auto& entry : COLUMN_NAMES)
            if (heading[i] == entry.name) places[static_cast<std::size_t>(entry.column)] = int(i);
    if (places[static_cast<std::size_t>(Column::start)] < 0 ||
        places[static_cast<std::size_t>(Column::frequency)] < 0)
        return std::nullopt;
    return places;
}

// A heading names the start or the frequency somewhere; one that does not name both is another
// program's, and the rows under it are not read.
bool is_heading(const Fields& fields) {
    for (const std::string& field : fields)
        if (field == "start" || field == "frequency_hz") return true;
    return false;
}

template <typename Number> bool number_of(const std::string& text, Number& value) {
    if (text.empty()) return false;
    const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && stop == text.data() + text.size();
}

bool decimal_of(const std::string& text, double& value) {
    // from_chars for floating point: whole digits, a point and decimals, as the log writes them.
    const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && stop == text.data() + text.size() &&
           std::isfinite(value);
}

std::optional<Transmission> transmission_of(const Fields& fields, const ColumnPlaces& places) {
    const auto field = [&](Column column) -> const std::string* {
        const int place = places[static_cast<std::size_t>(column)];
        if (place < 0 || static_cast<std::size_t>(place) >= fields.size()) return nullptr;
        return &fields[static_cast<std::size_t>(place)];
    };
    const auto text = [&](Column column) {
        const std::string* f = field(column);
        return f != nullptr ? *f : std::string();
    };
    Transmission t;
    const std::string* start = field(Column::start);
    const std::string* frequency = field(Column::frequency);
    if (start == nullptr || frequency == nullptr || !parse_iso_local_time(*start, t.start.local) ||
        !number_of(*frequency, t.frequency_hz) || t.frequency_hz == 0)
        return std::nullopt;
    if (const std::string* duration = field(Column::duration); duration != nullptr) {
        if (!decimal_of(*duration, t.duration_seconds) || t.duration_seconds < 0 ||
            t.duration_seconds > DURATION_MAX_SECONDS)
            return std::nullopt;
    }
    const std::string mode = text(Column::mode);
    if (const std::optional<Modulation> modulation = modulation_named(mode))
        t.modulation = *modulation;
    int peak = 0, mean = 0;
    if (number_of(text(Column::peak), peak)) {
        t.peak_dbm = peak;
        t.signal_samples = 1;
        t.signal_sum_dbm = number_of(text(Column::mean), mean) ? mean : peak;
    }
    t.ctcss = text(Column::ctcss);
    t.dcs = text(Column::dcs);
    t.ltr = {text(Column::area), text(Column::go_to), text(Column::home), text(Column::id),
             text(Column::free)};
    t.dtmf = text(Column::dtmf);
    t.scanning = text(Column::scanning) == "1";
    t.label = text(Column::label);
    return t;
}

} // namespace

std::vector<Transmission> read_activity_log_rows(std::string_view text, std::string_view heading) {
    std::vector<Transmission> rows;
    std::optional<ColumnPlaces> places;
    Fields fields;
    if (!heading.empty()) {
        std::size_t at = 0;
        if (next_record(heading, at, fields) && is_heading(fields)) places = places_of(fields);
    }
    std::size_t at = 0;
    while (at < text.size()) {
        const bool sound = next_record(text, at, fields);
        if (!sound) continue;
        if (is_heading(fields)) {
            places = places_of(fields);
            continue;
        }
        if (!places) continue;
        if (std::optional<Transmission> t = transmission_of(fields, *places)) rows.push_back(*t);
    }
    return rows;
}

std::vector<Transmission> read_activity_log_tail(const std::string& path, std::size_t rows) {
    // Enough for a thousand rows of the usual length; a tail of long rows asks for more.
    constexpr std::streamoff FIRST_CHUNK = 256 * 1024;
    constexpr std::streamoff LAST_CHUNK = 16 * 1024 * 1024;
    constexpr std::size_t HEADING_MAX = 4096;
    // A FIFO or a device named as the log is written to, never read: opening one to read could
    // wait for a writer, or read without end.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return {};
    std::ifstream file(path, std::ios::binary);
    if (!file) return {};
    std::string heading(HEADING_MAX, '\0');
    file.read(heading.data(), static_cast<std::streamsize>(heading.size()));
    heading.resize(static_cast<std::size_t>(file.gcount()));
    if (const std::size_t end = heading.find('\n'); end != std::string::npos)
        heading.resize(end + 1);
    file.clear();
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    if (size <= 0) return {};

    for (std::streamoff chunk = FIRST_CHUNK;; chunk *= 4) {
        const std::streamoff from = size > chunk ? size - chunk : 0;
        std::string tail(static_cast<std::size_t>(size - from), '\0');
        file.clear();
        file.seekg(from);
        file.read(tail.data(), static_cast<std::streamsize>(tail.size()));
        tail.resize(static_cast<std::size_t>(file.gcount()));
        std::string_view text = tail;
        // A tail that starts within a row begins behind that row's end.
        if (from > 0) {
            const std::size_t end = text.find('\n');
            text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        }
        std::vector<Transmission> found =
            read_activity_log_rows(text, from > 0 ? std::string_view(heading) : std::string_view());
        if (found.size() >= rows || from == 0 || chunk >= LAST_CHUNK) {
            if (found.size() > rows)
                found.erase(found.begin(), found.end() - static_cast<std::ptrdiff_t>(rows));
            return found;
        }
    }
}

} // namespace telvyra
