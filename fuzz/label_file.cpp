// Label files as a user writes them (the whole input is one file). Checked: a file refused names
// a line within it and what is wrong; a file read holds labels without a control character and
// within their length, and each transmission matched gets one of its labels or none.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "labels/label_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace telvyra;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const LabelReading reading = read_labels(text);
    int lines = 1;
    for (const char c : text) lines += c == '\n';
    if (!reading.good) {
        FUZZ_CHECK(reading.line >= 1 && reading.line <= lines, "fault on line %d of %d",
                   reading.line, lines);
        FUZZ_CHECK(!reading.fault.empty(), "a fault without a text");
        return 0;
    }
    // Transmissions on the frequencies and codes the text itself names, and one on nothing.
    const HeardKeys tries[] = {
        {146520000, 719, 023, 1, 123},
        {146520000, {}, {}, {}, {}},
        {static_cast<uint32_t>(size * 1000003u), static_cast<int>(size % 3000), {}, {}, {}},
    };
    for (const HeardKeys& heard : tries) {
        const LabelMatch match = reading.table.match(heard);
        FUZZ_CHECK(match.label.size() <= 200, "a label of %zu bytes", match.label.size());
        for (const char c : match.label)
            FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F,
                       "a control character in a label");
        FUZZ_CHECK(match.label.empty() || text.find(match.label) != std::string_view::npos ||
                       match.label.find('"') != std::string::npos,
                   "label \"%s\" is not in the file", match.label.c_str());
    }
    return 0;
}
