// One line of the frame trace: the time in seconds since start, the direction ("<-" from the
// program, "->" to it), the bytes as hexadecimal, and an optional note.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace telvyra::sim {

enum class Direction { FromProgram, ToProgram };

std::string format_trace_line(double seconds, Direction direction, const uint8_t* bytes,
                              std::size_t length, const char* note = nullptr);

} // namespace telvyra::sim
