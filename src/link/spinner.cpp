/*
 * Turns a four-phase indicator one step per call; the foreground is left at 15, whatever it was
 * before.
 */
#include "link/spinner.h"

#include "platform/console.h"

namespace telvyra {

int16_t spinner = 0;

void update_spinner() {
    static const char phases[4] = {'\\', '|', '/', '-'};
    console_foreground(12);
    console_goto(3, 24);
    console_put(static_cast<uint8_t>(phases[spinner]));
    spinner = static_cast<int16_t>((spinner + 1) % 4);
    console_foreground(15);
}

} // namespace telvyra
