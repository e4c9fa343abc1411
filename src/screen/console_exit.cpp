// The console's last state before the program ends.
#include "screen/console_exit.h"

#include "terminal/console.h"

namespace telvyra {

void restore_console_at_exit(Console& console) {
    console.window(1, 1, 80, 25);
    console.normal_cursor();
    console.foreground(7);
    console.background(0);
    console.clear();
}

} // namespace telvyra
