// Test doubles of the platform: a manual tick clock, a scripted keyboard and an in-process
// serial line. The unit tests link them in place of the host's clocks, keyboard service, idle
// and serial lines; the program is never built with them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>

namespace telvyra {

// Manual clock, in milliseconds since start; the tick count follows at 18.2 ticks per second.
void manual_clock_set_ms(double ms);
void manual_clock_advance_ms(double ms);
double manual_clock_ms();
// How far each platform_idle() moves the manual clock (the default 1.0 ms is about one byte
// time at 9600 baud).
void manual_clock_set_idle_step_ms(double ms);
void manual_clock_set_calendar(const char text[25]);

// Called at every platform_idle(), after the clock has moved: lets a test act "while waiting".
void set_idle_hook(std::function<void()> hook);

// Scripted keyboard: keys are handed out in order; console_read_key() on an empty script
// fails the test run.
void keyboard_double_push(uint16_t code);
void keyboard_double_clear();
std::size_t keyboard_double_pending();

// In-process serial line, shared by every COM base: bytes the program writes go to the peer
// function; bytes queued with serial_double_to_program() are what the program reads.
using SerialPeerFunction = std::function<void(uint8_t byte_from_program)>;
void serial_double_attach(SerialPeerFunction peer);
void serial_double_to_program(const uint8_t* bytes, std::size_t count);
void serial_double_reset(); // detaches the peer, empties both directions, a local line again
// The line settings the program last programmed, as the device would see them.
long serial_double_baud();
bool serial_double_dtr();
bool serial_double_rts();
// Makes the line a network line with the given measured round trip in seconds (reset: a local
// line), for the attempt window.
void serial_double_set_network(double round_trip_seconds);

} // namespace telvyra
