// The trace line written by hand: a trace formats a line for every frame on the line.
#include "trace/trace_format.h"

#include <cmath>

namespace telvyra {

namespace {

constexpr char HEX[] = "0123456789ABCDEF";

// Seconds with six decimals, as "%.6f" writes them.
void append_seconds(std::string& out, double seconds) {
    // Rounding to whole microseconds before splitting lets a carry reach the seconds: 1.9999996
    // becomes 2000000 and is written 2.000000.
    const long long micro = std::llround(seconds * 1e6);
    // The sign goes out on its own because the whole part can be zero: -0.5 gives a magnitude of
    // 500000, whose whole part is a bare 0.
    if (micro < 0) out += '-';
    const unsigned long long magnitude =
        static_cast<unsigned long long>(micro < 0 ? -micro : micro);
    out += std::to_string(magnitude / 1000000);
    out += '.';
    char fraction[6];
    unsigned long long rest = magnitude % 1000000;
    // Filled from the last digit back, all six places, so leading zeros survive: a rest of 250
    // becomes 000250.
    for (int i = 5; i >= 0; --i, rest /= 10)
        fraction[i] = static_cast<char>('0' + rest % 10);
    // The length is passed because the array has no terminating zero.
    out.append(fraction, sizeof fraction);
}

void append_line(std::string& out, double seconds, const char* direction, const uint8_t* bytes,
                 std::size_t length, const char* note) {
    append_seconds(out, seconds);
    out += ' ';
    out += direction;
    // With a length of 0 the bytes are not touched, so a marker may pass nullptr for them. A byte
    // 0x3A adds a space and 3A.
    for (std::size_t i = 0; i < length; ++i) {
        out += ' ';
        out += HEX[bytes[i] >> 4];
        out += HEX[bytes[i] & 0x0F];
    }
    if (note != nullptr && *note != '\0') {
        out += "  (";
        out += note;
        out += ')';
    }
}

const char* arrow(Direction direction) {
    return direction == Direction::from_program ? "<-" : "->";
}

} // namespace

std::string format_trace_line(double seconds, Direction direction, const uint8_t* bytes,
                              std::size_t length, const char* note) {
    std::string line;
    append_line(line, seconds, arrow(direction), bytes, length, note);
    return line;
}

void append_trace_line(std::string& out, double seconds, Direction direction, const uint8_t* bytes,
                       std::size_t length, const char* note) {
    append_line(out, seconds, arrow(direction), bytes, length, note);
    out += '\n';
}

void append_trace_marker(std::string& out, double seconds, const char* note) {
    // At 2.5 seconds with the note "late" the line reads "2.500000 --  (late)"; a null or empty
    // note leaves just the time and the dashes.
    append_line(out, seconds, "--", nullptr, 0, note);
    out += '\n';
}

} // namespace telvyra
