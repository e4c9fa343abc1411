// Placeholder until the ncurses renderer lands.
#include "platform/terminal.h"
namespace telvyra {
void terminal_start() {}
void terminal_flush() {}
void terminal_flush_coalesced() {}
void terminal_stop() {}
bool terminal_started() { return false; }
} // namespace telvyra
