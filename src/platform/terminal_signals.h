// The signals the terminal reacts to: SIGTERM, SIGHUP and SIGINT ask the program to end (after
// the terminal is restored), SIGWINCH asks for a redraw. Each handler only sets its flag and
// writes a byte to a wake-up pipe, so a poll() that includes the pipe returns at once, even for
// a signal that arrived just before the poll() began.
#pragma once

namespace telvyra {

// Installs the handlers (without SA_RESTART, so a blocked poll() is interrupted). Called before
// ncurses starts, so that ncurses leaves these signals to us.
void signals_install();
int signals_wakeup_fd(); // -1 before signals_install()
void signals_drain_wakeup();
int signals_end_requested(); // the number of a signal asking the program to end, or 0
bool signals_take_resize();  // true once for each run of SIGWINCH since the last call

} // namespace telvyra
