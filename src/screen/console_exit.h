// The console as the program leaves it at the end.
#pragma once

namespace telvyra {

class Console;

// Whole screen, start-up text mode, normal cursor, light grey on black, cleared.
void restore_console_at_exit(Console& console);

} // namespace telvyra
