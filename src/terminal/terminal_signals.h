// The signals the terminal reacts to. Every signal whose default action ends the process
// without a core dump asks the program to end (after the terminal is restored, with status
// 128 + the signal); SIGTSTP asks it to step aside and stop; SIGWINCH asks for a redraw. Each
// handler only sets its flag and writes a byte to a wake-up pipe, so a poll() that includes
// the pipe returns at once, even for a signal that arrived just before the poll() began.
// (Those that dump core are the crash handler's, in crash_restore.)
#pragma once

namespace telvyra {

// Installs the handlers (without SA_RESTART, so a blocked poll() is interrupted), once a run:
// by the terminal's start, before ncurses starts, so that ncurses leaves these signals to us,
// or by a run without a terminal. A signal that whoever started the program ignores stays
// ignored.
void signals_install();
// Without a terminal, SIGHUP asks for the files to be opened again (as daemons do after a log
// rotation) instead of asking the program to end. After signals_install().
void signals_hang_up_reopens();
bool signals_take_hang_up(); // true once for each run of SIGHUP since the last call
int signals_wakeup_fd(); // -1 before signals_install()
void signals_drain_wakeup();
// An end, a resize or a stop has been asked for since the arrival was last cleared.
bool signals_arrived();
// Before the flags are taken: a signal that comes meanwhile counts as arrived again.
void signals_clear_arrival();
int signals_end_requested(); // the number of a signal asking the program to end, or 0
bool signals_take_resize();  // true once for each run of SIGWINCH since the last call
bool signals_take_suspend(); // true once for each run of SIGTSTP since the last call
// Stops the process as SIGTSTP would have, and returns once it is continued.
void signals_stop_process();

} // namespace telvyra
