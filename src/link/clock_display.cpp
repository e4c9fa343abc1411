/*
 * Cuts the time, characters 11 to 18 of the calendar text, and writes it at column 70.
 */
#include "link/clock_display.h"

#include "platform/clock.h"
#include "platform/console.h"

namespace telvyra {

void show_time() {
    char calendar[25];
    calendar_text(calendar);
    char time_of_day[9];
    for (int i = 0; i < 8; ++i) time_of_day[i] = calendar[11 + i];
    time_of_day[8] = '\0';
    console_goto(70, 24);
    console_write(time_of_day);
}

} // namespace telvyra
