// What every pass of the wait loop draws on the status line: the spinner at column 3 and the
// time of day at column 70, both on row 24.
#pragma once
#include <cstdint>

namespace telvyra {

class Spinner {
  public:
    // Draws the next phase in light red and leaves white selected, for the clock.
    void advance();
    int phase() const { return phase_; }

  private:
    int phase_ = 0; // 0 to 3
};

// The time of day, hh:mm:ss, from the calendar clock, in the selected colours.
void show_time_of_day();

} // namespace telvyra
