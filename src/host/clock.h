// The PC clocks: the 18.2 Hz tick count and the calendar clock.
#pragma once
#include <cstdint>

namespace telvyra {

// The rate of the PC's tick count: the timer's 1193180 Hz divided by 65536, about 18.2.
constexpr double TICKS_PER_SECOND = 1193180.0 / 65536.0;

// Seconds on CLOCK_MONOTONIC: the platform's own timing (retries, coalescing), never jumps.
double monotonic_seconds();
// Monotonic seconds since the program started (since the first call).
double seconds_since_start();

// Ticks since program start at TICKS_PER_SECOND; never jumps.
int32_t tick_count();
// Real time until the tick count reaches `tick`, in seconds (negative once it has), so a
// sleeper can wake exactly when a wait loop's time check comes out differently.
double seconds_until_tick(int32_t tick);
// Real time until the calendar clock's next second, when the time of day shown changes.
double seconds_to_next_calendar_second();

// The calendar clock's second: it changes exactly when calendar_text() does, and costs no
// conversion to find out.
int64_t calendar_second();
// The local date and time in the common 24-character form "Wed Jun 30 21:49:08 1993",
// zero-terminated (25 bytes).
void calendar_text(char out[25]);

} // namespace telvyra
