// The clocks: the program's own (monotonic seconds since it started, and the PC's 18.2 Hz tick
// count on them), handed to whoever times something, and the host's clocks read directly.
#pragma once
#include <cstdint>

namespace telvyra {

// The rate of the PC's tick count: the timer's 1193180 Hz divided by 65536, about 18.2.
constexpr double TICKS_PER_SECOND = 1193180.0 / 65536.0;

// What the link and the wait loop time their passes by; tests hand a clock of their own.
class Clock {
  public:
    virtual ~Clock() = default;
    // Seconds since the clock started; never jumps.
    virtual double seconds() const = 0;
    // Whole ticks since the clock started, at TICKS_PER_SECOND.
    int32_t tick_count() const {
        return static_cast<int32_t>(static_cast<int64_t>(seconds() * TICKS_PER_SECOND));
    }
};

// The host's CLOCK_MONOTONIC, counted from when the clock was made.
class HostClock final : public Clock {
  public:
    HostClock();
    double seconds() const override;

  private:
    double start_;
};

// Seconds on CLOCK_MONOTONIC: the platform's own timing (retries, coalescing), never jumps.
double monotonic_seconds();
// Real time until the calendar clock's next second, when the time of day shown changes.
double seconds_to_next_calendar_second();

// The calendar clock, as the time of day on the screen reads it; tests hand one of their own.
class Calendar {
  public:
    virtual ~Calendar() = default;
    // Its second: it changes exactly when text() does, and costs no conversion to find out.
    virtual int64_t second() const = 0;
    // The local date and time in the common 24-character form "Wed Jun 30 21:49:08 1993",
    // zero-terminated (25 bytes).
    virtual void text(char out[25]) const = 0;
};

// The host's calendar clock in local time.
class HostCalendar final : public Calendar {
  public:
    int64_t second() const override;
    void text(char out[25]) const override;
};

} // namespace telvyra
