// The console's last state before the program ends.
#include "screen/console_exit.h"

#include "terminal/console.h"

namespace telvyra {

void restore_console_at_exit() {
    console_window(1, 1, 80, 25);
    console_normal_cursor();
    console_foreground(7);
    console_background(0);
    console_clear();
}

} // namespace telvyra
