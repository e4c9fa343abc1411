// The spinner and the clock of the wait loop.
#include "screen/wait_indicators.h"

#include "platform/clock.h"
#include "platform/console.h"

namespace telvyra {

namespace {
constexpr char PHASES[4] = {'\\', '|', '/', '-'};
constexpr int LIGHT_RED = 12, WHITE = 15;
} // namespace

void Spinner::advance() {
    console_foreground(LIGHT_RED);
    console_goto(3, 24);
    console_put(static_cast<uint8_t>(PHASES[phase_]));
    phase_ = (phase_ + 1) % 4;
    console_foreground(WHITE);
}

void show_time_of_day() {
    char calendar[25];
    calendar_text(calendar);
    char time_of_day[9];
    for (int i = 0; i < 8; ++i)
        time_of_day[i] = calendar[11 + i];
    time_of_day[8] = '\0';
    console_goto(70, 24);
    console_write(time_of_day);
}

} // namespace telvyra
