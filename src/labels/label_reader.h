// Reading a label file's text: CSV (RFC 4180: quoted fields, doubled quotes, CR LF or LF line
// ends), a heading line that names the columns, lines that begin with '#' left out.
#pragma once
#include <string>
#include <string_view>

#include "labels/label_table.h"

namespace telvyra {

// The columns a heading may name, each at most once, in any order; `label` is required.
constexpr const char* LABEL_COLUMNS = "frequency_hz,ctcss_hz,dcs,ltr_area,ltr_id,label,watch";

struct LabelReading {
    bool good = false;
    LabelTable table;  // when good
    int line = 0;      // when not: the line where the fault is
    std::string fault; // and what is wrong there, as "ctcss_hz '300.5' is not a tone (30.0 to 300.0)"
};

LabelReading read_labels(std::string_view text);

// "FILE:LINE: what is wrong", as the fault of a reading is told.
std::string label_fault_text(const std::string& file, const LabelReading& reading);

} // namespace telvyra
