// The spinner and the clock of the wait loop.
#include "screen/wait_indicators.h"

#include "host/clock.h"
#include "terminal/console.h"

namespace telvyra {

namespace {
constexpr char PHASES[4] = {'\\', '|', '/', '-'};
constexpr int LIGHT_RED = 12, WHITE = 15;
// Where hh:mm:ss stands in the calendar text "Wed Jun 30 21:49:08 1993".
constexpr int TIME_OF_DAY_AT = 11, TIME_OF_DAY_LENGTH = 8;
} // namespace

void Spinner::advance() {
    console_foreground(LIGHT_RED);
    console_goto(3, 24);
    console_put(static_cast<uint8_t>(PHASES[phase_]));
    phase_ = (phase_ + 1) & 3;
    console_foreground(WHITE);
}

void show_time_of_day() {
    char calendar[25];
    calendar_text(calendar);
    console_goto(70, 24);
    console_write(calendar + TIME_OF_DAY_AT, TIME_OF_DAY_LENGTH);
}

} // namespace telvyra
