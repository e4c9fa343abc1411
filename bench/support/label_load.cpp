// The label file and the options of the labels' benchmarks.
#include "label_load.h"

#include <fstream>

namespace bench {

// Writes the label table and builds the matching option list, with the same path meant for both.
void write_labels(const std::string& path) {
    std::ofstream out(path);
    out << "frequency_hz,ctcss_hz,dcs,ltr_area,ltr_id,label,watch\n";
    // The last row is 30000000 + 99999 * 12500 = 1279987500 Hz, which still fits a 32-bit int.
    for (int i = 0; i < LABEL_ROWS; ++i)
        out << 30000000 + i * 12500 << ",,,,,Channel " << i << ",1\n";
}

std::vector<std::string> every_label_action(const std::string& labels, const std::string& ran) {
    return {"--labels",         labels,
            "--on-transmission", "echo t >> '" + ran + "'",
            "--on-watch",       "echo w >> '" + ran + "'",
            "--record-command", "exec sleep 60",
            "--tape-on-watch"};
}

} // namespace bench
