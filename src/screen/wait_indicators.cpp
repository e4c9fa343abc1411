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
constexpr int CLOCK_COLUMN = 70, CLOCK_ROW = 24;
} // namespace

void Spinner::advance() {
    console_foreground(LIGHT_RED);
    console_goto(3, 24);
    console_put(static_cast<uint8_t>(PHASES[phase_]));
    phase_ = (phase_ + 1) & 3;
    console_foreground(WHITE);
}

// Only on the whole screen as the window do the window's coordinates and the screen's agree.
bool TimeOfDay::shown_already(const char* text) const {
    return std::memcmp(text, text_, LENGTH) == 0 &&
           foreground_ == console_selected_foreground() &&
           background_ == console_selected_background() && console_window_is_screen() &&
           std::memcmp(&screen_cell(CLOCK_COLUMN, CLOCK_ROW), cells_, sizeof cells_) == 0;
}

void TimeOfDay::show() {
    char calendar[25];
    calendar_text(calendar);
    const char* text = calendar + TIME_OF_DAY_AT;
    if (shown_already(text)) {
        console_goto(CLOCK_COLUMN + LENGTH, CLOCK_ROW);
        return;
    }
    console_goto(CLOCK_COLUMN, CLOCK_ROW);
    console_write(text, LENGTH);
    std::memcpy(text_, text, LENGTH);
    std::memcpy(cells_, &screen_cell(CLOCK_COLUMN, CLOCK_ROW), sizeof cells_);
    foreground_ = console_selected_foreground();
    background_ = console_selected_background();
}

} // namespace telvyra
