// The terminal under the console: program mode, rendering of the screen model, restore.
#pragma once
#include <functional>

namespace telvyra {

// Enters program mode (raw keys, no echo, hidden terminal cursor) and installs the handlers
// that restore the terminal on SIGTERM, SIGHUP, SIGINT and fatal errors, and redraw on resize.
void terminal_start();
// Brings the terminal up to date with the screen model now.
void terminal_flush();
// Brings it up to date unless that was done less than about 1/60 s ago.
void terminal_flush_coalesced();
// Restores the terminal exactly as it was at start. Safe to call more than once.
void terminal_stop();
bool terminal_started();
// What the program still does when SIGTERM, SIGHUP or SIGINT ends it, after the terminal has
// been restored (writing what it keeps, say); its result is the exit status. Without one the
// status is 128 + the signal's number.
void terminal_set_end_handler(std::function<int(int signal_number)> handler);

} // namespace telvyra
