// The spinner and the clock of the wait loop.
#include "screen/wait_indicators.h"

#include <cstring>

#include "host/clock.h"
#include "terminal/console.h"

namespace telvyra {

namespace {
constexpr char PHASES[4] = {'\\', '|', '/', '-'};
constexpr int LIGHT_RED = 12, WHITE = 15;
// Where hh:mm:ss stands in the calendar text "Wed Jun 30 21:49:08 1993".
constexpr int TIME_OF_DAY_AT = 11;
constexpr int SPINNER_COLUMN = 3, SPINNER_ROW = 24;
constexpr int CLOCK_COLUMN = 70, CLOCK_ROW = 24;
} // namespace

void Spinner::advance() {
    const auto shown = static_cast<uint8_t>(PHASES[phase_]);
    phase_ = (phase_ + 1) & 3;
    // On the whole screen the window's coordinates are the screen's: the one cell, and the
    // cursor and colour the write would have left. Another window places it by its own.
    if (console_.window_is_screen()) {
        console_.put_at(SPINNER_COLUMN, SPINNER_ROW, shown, LIGHT_RED);
        console_.foreground(WHITE);
        console_.place_cursor_at(SPINNER_COLUMN + 1, SPINNER_ROW);
        return;
    }
    console_.foreground(LIGHT_RED);
    console_.go_to(SPINNER_COLUMN, SPINNER_ROW);
    console_.put(shown);
    console_.foreground(WHITE);
}

// Only on the whole screen as the window do the window's coordinates and the screen's agree.
bool TimeOfDay::shown_already() const {
    return foreground_ == console_.selected_foreground() &&
           background_ == console_.selected_background() && console_.window_is_screen() &&
           std::memcmp(&console_.cell(CLOCK_COLUMN, CLOCK_ROW), cells_, sizeof cells_) == 0;
}

void TimeOfDay::show() {
    const int64_t second = calendar_.second();
    if (second == second_ && shown_already()) { // the window is the screen
        console_.place_cursor_at(CLOCK_COLUMN + LENGTH, CLOCK_ROW);
        return;
    }
    // A new second, or cells that something else wrote: the text written over them, which
    // changes only what differs.
    if (second != second_) {
        char calendar[25];
        calendar_.text(calendar);
        std::memcpy(text_, calendar + TIME_OF_DAY_AT, LENGTH);
        second_ = second;
    }
    console_.go_to(CLOCK_COLUMN, CLOCK_ROW);
    console_.write(text_, LENGTH);
    std::memcpy(cells_, &console_.cell(CLOCK_COLUMN, CLOCK_ROW), sizeof cells_);
    foreground_ = console_.selected_foreground();
    background_ = console_.selected_background();
}

} // namespace telvyra
