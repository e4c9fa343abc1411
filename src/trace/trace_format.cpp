#include "trace/trace_format.h"

#include <cstdio>

namespace telvyra {

namespace {

std::string trace_line(double seconds, const char* direction, const uint8_t* bytes,
                       std::size_t length, const char* note) {
    char head[40];
    std::snprintf(head, sizeof head, "%.6f %s", seconds, direction);
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string line = head;
    line.reserve(line.size() + 3 * length + 32);
    for (std::size_t i = 0; i < length; ++i) {
        line += ' ';
        line += HEX[bytes[i] >> 4];
        line += HEX[bytes[i] & 0x0F];
    }
    if (note != nullptr && *note != '\0') {
        line += "  (";
        line += note;
        line += ")";
    }
    return line;
}

} // namespace

std::string format_trace_line(double seconds, Direction direction, const uint8_t* bytes,
                              std::size_t length, const char* note) {
    return trace_line(seconds, direction == Direction::FromProgram ? "<-" : "->", bytes, length,
                      note);
}

std::string format_trace_marker(double seconds, const char* note) {
    return trace_line(seconds, "--", nullptr, 0, note);
}

} // namespace telvyra
