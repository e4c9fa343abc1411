// One line of a frame trace, as both the program and the simulated receiver write it, so that one
// reader serves both: the time in seconds since start, the direction ("<-" from the program, "->"
// to it), the bytes as hexadecimal, and an optional note in parentheses. A marker line stands for
// something that is not a frame (an attempt that ran out of time): "--" and only the note.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace telvyra {

enum class Direction { from_program, to_program };

std::string format_trace_line(double seconds, Direction direction, const uint8_t* bytes,
                              std::size_t length, const char* note = nullptr);

// The same lines, with their line end, added to out: a trace written at the pace of the line
// formats a line for every frame, so this allocates nothing in the common case.
void append_trace_line(std::string& out, double seconds, Direction direction, const uint8_t* bytes,
                       std::size_t length, const char* note = nullptr);
void append_trace_marker(std::string& out, double seconds, const char* note);

} // namespace telvyra
