// What every pass of the wait loop draws on the status line: the spinner at column 3 and the
// time of day at column 70, both on row 24.
#pragma once
#include <cstdint>

#include "terminal/screen_model.h"

namespace telvyra {

class Calendar;
class Console;

class Spinner {
  public:
    explicit Spinner(Console& console) : console_(console) {}

    // Draws the next phase in light red and leaves white selected, for the clock, and the cursor
// after it.
    void advance();
    int phase() const { return phase_; }

  private:
    Console& console_;
    int phase_ = 0; // 0 to 3
};

// The time of day, hh:mm:ss, from the calendar clock, in the selected colours. A pass that
// finds the calendar's second, the colours and the clock's cells as it left them writes nothing
// and only leaves the cursor where the write would have: the clock changes once a second, the
// passes come about 70 times a poll cycle.
class TimeOfDay {
  public:
    static constexpr int LENGTH = 8;

    // Shows the calendar's time of day on the console.
    TimeOfDay(Console& console, const Calendar& calendar)
        : console_(console), calendar_(calendar) {}

    void show();

  private:
    bool shown_already() const;

    Console& console_;
    const Calendar& calendar_;
    int64_t second_ = -1;     // the calendar's second last shown
    char text_[LENGTH] = {};  // its time of day: the calendar is read once a second
    Cell cells_[LENGTH] = {}; // as written, at column 70 of row 24
    int foreground_ = -1, background_ = -1;
};

} // namespace telvyra
