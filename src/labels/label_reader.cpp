// The label file's CSV, its heading and the values of each row.
#include "labels/label_reader.h"

#include <array>
#include <vector>

#include "labels/label_values.h"

namespace telvyra {

namespace {

// The values serve as indexes into Columns, so they must run from 0 without gaps and COLUMN_COUNT
// must match their number.
enum class Column { frequency_hz, ctcss_hz, dcs, ltr_area, ltr_id, label, watch };
constexpr int COLUMN_COUNT = 7;

struct ColumnName {
    Column column;
    std::string_view name;
};
// Names are compared exactly, so case and surrounding spaces matter in the heading.
constexpr ColumnName COLUMN_NAMES[] = {
    {Column::frequency_hz, "frequency_hz"}, {Column::ctcss_hz, "ctcss_hz"},
    {Column::dcs, "dcs"},                   {Column::ltr_area, "ltr_area"},
    {Column::ltr_id, "ltr_id"},             {Column::label, "label"},
    {Column::watch, "watch"},
};

// The longest label kept: more than any line that shows it can hold.
constexpr std::size_t LABEL_LONGEST = 200;

struct Fault {
    int line;
    std::string text;
};

// One CSV record: its fields, and the line it began on.
struct Record {
    std::vector<std::string> fields;
    int line = 0;
    bool comment = false;
    bool blank = false;
};

// Splits the text into records, one for each call of next, while counting lines for the fault
// messages. The caller must see done() return false before each call, because next reads a
// character at once.
class CsvScanner {
  public:
    explicit CsvScanner(std::string_view text) : text_(text) {}

    bool done() const { return at_ >= text_.size(); }

    // false with the fault set when the record cannot be read.
    bool next(Record& record, Fault& fault) {
        // The caller reuses one Record, so the fields and flags of the previous one are cleared
        // here.
        record = {};
        record.line = line_;
        // Only a # as the very first character of a record makes a comment; after a space or
        // inside quotes it is ordinary text.
        if (text_[at_] == '#') {
            record.comment = true;
            skip_line();
            return true;
        }
        std::string field;
        // quoted is true between the quotes. was_quoted stays true until the field ends, which
        // tells an empty quoted field from nothing at all and catches text after the closing
        // quote.
        bool quoted = false, was_quoted = false;
        for (;;) {
            if (at_ >= text_.size()) {
                if (quoted) {
                    // The open quote may have run on to the end of the file, so the fault names
                    // the line the record began on rather than the last one.
                    fault = {record.line, "a quoted field is not closed"};
                    return false;
                }
                // The last record needs no line end.
                break;
            }
            const char c = text_[at_++];
            if (quoted) {
                if (c == '"') {
                    // Two quotes in a row inside a quoted field stand for one: "a ""b""" reads as
                    // a "b".
                    if (at_ < text_.size() && text_[at_] == '"') {
                        field += '"';
                        ++at_;
                    } else {
                        quoted = false;
                    }
                } else {
                    // A quoted field may span lines; counting them here keeps the line numbers of
                    // later records right.
                    if (c == '\n') ++line_;
                    field += c;
                }
                continue;
            }
            if (c == '"') {
                // A quote may only open a field: ab"c is a fault, and so is a second quoted part
                // in the same field.
                if (!field.empty() || was_quoted) {
                    fault = {line_, "a quote inside an unquoted field"};
                    return false;
                }
                quoted = was_quoted = true;
            } else if (c == ',') {
                record.fields.push_back(std::move(field));
                field.clear();
                was_quoted = false;
            } else if (c == '\r' && at_ < text_.size() && text_[at_] == '\n') {
                // The carriage return of a CR LF pair is dropped and the line feed ends the record
                // next time round. A carriage return on its own is treated as an ordinary
                // character.
                continue;
            } else if (c == '\n') {
                ++line_;
                break;
            } else {
                if (was_quoted) {
                    fault = {line_, "text after a quoted field's closing quote"};
                    return false;
                }
                field += c;
            }
        }
        // This has to be worked out before the last field is added, as afterwards even an empty
        // line has one field. A line holding just "" or a comma is not blank.
        record.blank = record.fields.empty() && field.empty() && !was_quoted;
        record.fields.push_back(std::move(field));
        return true;
    }

  private:
    void skip_line() {
        while (at_ < text_.size() && text_[at_] != '\n') ++at_;
        if (at_ < text_.size()) ++at_;
        ++line_;
    }

    std::string_view text_;
    std::size_t at_ = 0;
    int line_ = 1;
};

std::string quoted(std::string_view value) {
    return "'" + std::string(value) + "'";
}

// Where the text stops being text (a NUL, a control character, bytes that are not UTF-8); npos
// when it is text throughout. A whole file may hold tabs and line ends; a label is one line.
std::size_t first_non_text(std::string_view text, bool whole_file) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (whole_file && (c == '\t' || c == '\n' || c == '\r')) continue;
        // For a label, tabs and line ends are caught here too, since the exception above is for
        // whole files.
        if (c < 0x20 || c == 0x7F) return i;
        if (c < 0x80) continue;
        // The lead byte tells how many bytes follow: C2 to DF one, E0 to EF two, F0 to F4 three.
        // Other bytes from 80 up cannot begin a character and give -1.
        const int more = c >= 0xF0 && c <= 0xF4 ? 3 : c >= 0xE0 && c < 0xF0 ? 2 : c >= 0xC2 && c < 0xE0 ? 1 : -1;
        if (more < 0) return i;
        for (int k = 1; k <= more; ++k)
            if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return i;
        // Skips the bytes just checked; the loop's own step passes the lead byte. For C3 A9 at
        // index 4, i becomes 5 here and 6 on the next round.
        i += static_cast<std::size_t>(more);
    }
    return std::string_view::npos;
}

using Columns = std::array<int, COLUMN_COUNT>; // field index of each column, -1: absent

// Columns may come in any order, and all but label may be left out. The heading "label,dcs" puts
// label at 0 and dcs at 1 and leaves the others at -1.
bool read_heading(const Record& record, Columns& columns, Fault& fault) {
    columns.fill(-1);
    for (int i = 0; i < static_cast<int>(record.fields.size()); ++i) {
        const std::string& name = record.fields[i];
        const ColumnName* known = nullptr;
        for (const ColumnName& entry : COLUMN_NAMES)
            if (entry.name == name) known = &entry;
        if (known == nullptr) {
            fault = {record.line, "unknown column " + quoted(name) + " in the heading (columns: " +
                                      LABEL_COLUMNS + ")"};
            return false;
        }
        // A reference into the array, so the assignment below records the place; a value of 0 or
        // more means the column has been named already.
        int& place = columns[static_cast<int>(known->column)];
        if (place >= 0) {
            fault = {record.line, "column " + quoted(name) + " named twice in the heading"};
            return false;
        }
        place = i;
    }
    if (columns[static_cast<int>(Column::label)] < 0) {
        fault = {record.line, std::string("the heading names no label column (columns: ") +
                                  LABEL_COLUMNS + ")"};
        return false;
    }
    return true;
}

// Reads one optional value. An empty text, which also stands for an absent column, is no fault and
// leaves the value unset; a text that read cannot convert sets the fault.
template <typename T, typename Read>
bool read_value(const std::string& text, std::optional<T>& value, Read read, const char* column,
                const char* what, int line, Fault& fault) {
    if (text.empty()) return true;
    value = read(text);
    if (value) return true;
    fault = {line, std::string(column) + " " + quoted(text) + " is not " + what};
    return false;
}

bool read_row(const Record& record, const Columns& columns, LabelRow& row, Fault& fault) {
    // Equals the number of fields in the heading, because read_heading rejects unknown and
    // repeated names and so gives each field a column of its own.
    const int wanted = [&] {
        int count = 0;
        for (const int place : columns) count += place >= 0;
        return count;
    }();
    // Besides catching short and long rows, this keeps every index in columns inside record.fields
    // for the lookups below.
    if (static_cast<int>(record.fields.size()) != wanted) {
        fault = {record.line, std::to_string(record.fields.size()) + " fields where the heading has " +
                                  std::to_string(wanted)};
        return false;
    }
    const auto field = [&](Column column) -> const std::string& {
        // Static because the lambda returns a reference, which must still be valid after the call.
        static const std::string none;
        const int place = columns[static_cast<int>(column)];
        return place < 0 ? none : record.fields[place];
    };
    const int line = record.line;
    row.line = line;
    // The values are read from left to right and the first bad one ends the chain, so a row
    // reports a single fault.
    if (!read_value(field(Column::frequency_hz), row.frequency_hz, read_frequency_hz,
                    "frequency_hz", "a frequency (Hz as 146520000, or MHz as 146.52)", line, fault) ||
        !read_value(field(Column::ctcss_hz), row.ctcss_tenths, read_ctcss_tenths, "ctcss_hz",
                    "a tone (30.0 to 300.0 Hz, as 71.9)", line, fault) ||
        !read_value(field(Column::dcs), row.dcs_code, read_dcs_code, "dcs",
                    "a DCS code (three octal digits, as 023)", line, fault) ||
        !read_value(field(Column::ltr_area), row.ltr_area, read_ltr_area, "ltr_area",
                    "an LTR area (0 to 9)", line, fault) ||
        !read_value(field(Column::ltr_id), row.ltr_id, read_ltr_id, "ltr_id",
                    "an LTR ID (0 to 999)", line, fault))
        return false;
    // An empty or absent watch counts as 0; both leave row.watch as it was when the row was made.
    const std::string& watch = field(Column::watch);
    if (watch == "1")
        row.watch = true;
    else if (!watch.empty() && watch != "0") {
        fault = {line, "watch " + quoted(watch) + " is not 1 or 0"};
        return false;
    }
    row.label = field(Column::label);
    // Checked again although the whole file has passed: a quoted label may hold a tab or a line
    // end, which the file check lets through.
    if (first_non_text(row.label, false) != std::string_view::npos) {
        fault = {line, "the label holds a control character"};
        return false;
    }
    // The limit counts bytes, not characters: a letter of two UTF-8 bytes uses two of the 200.
    if (row.label.size() > LABEL_LONGEST) {
        fault = {line, "the label is longer than " + std::to_string(LABEL_LONGEST) + " bytes"};
        return false;
    }
    // An empty label is accepted only on a row that sets watch to 1.
    if (row.label.empty() && !row.watch) {
        fault = {line, "the row names no label and watches nothing"};
        return false;
    }
    return true;
}

LabelReading faulty(const Fault& fault) {
    LabelReading reading;
    reading.line = fault.line;
    reading.fault = fault.text;
    return reading;
}

} // namespace

// Reads the whole text or fails at the first fault, so a caller never gets part of a table. The
// first record that is neither comment nor blank is the heading and the rest are rows. A text
// without any such record gives a good reading with no rows.
LabelReading read_labels(std::string_view text) {
    const std::size_t stray = first_non_text(text, true);
    if (stray != std::string_view::npos) {
        int line = 1;
        for (std::size_t i = 0; i < stray; ++i) line += text[i] == '\n';
        return faulty({line, "not text (a NUL, a control character or bytes that are not UTF-8)"});
    }
    CsvScanner scanner(text);
    Columns columns{};
    bool heading = false;
    std::vector<LabelRow> rows;
    Record record;
    Fault fault;
    while (!scanner.done()) {
        if (!scanner.next(record, fault)) return faulty(fault);
        if (record.comment || record.blank) continue;
        if (!heading) {
            if (!read_heading(record, columns, fault)) return faulty(fault);
            heading = true;
            continue;
        }
        // A new row for each record, so that a value left empty cannot keep the one from the row
        // before.
        LabelRow row;
        if (!read_row(record, columns, row, fault)) return faulty(fault);
        rows.push_back(std::move(row));
    }
    LabelReading reading;
    reading.good = true;
    reading.table = LabelTable(std::move(rows));
    return reading;
}

// Gives the form file:line: fault, such as labels.csv:4: followed by the text. It is meant for a
// reading that failed, as only faulty fills in the line and the fault.
std::string label_fault_text(const std::string& file, const LabelReading& reading) {
    return file + ":" + std::to_string(reading.line) + ": " + reading.fault;
}

} // namespace telvyra
