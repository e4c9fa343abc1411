// The last resort for a signal whose default action dumps core (a crash such as SIGSEGV or
// SIGABRT, or SIGQUIT) while the terminal is in program mode: the handler puts the terminal's
// saved mode back, writes the prepared reset sequence and removes the files that must not
// outlive the process (fatal_removals), without blocking and with async-signal-safe calls only,
// then lets the signal take its usual course.
#pragma once
#include <termios.h>

namespace telvyra {

// What the handler puts back, copied (the reset at most 255 bytes): the reset sequence, written
// to the terminal's output descriptor, and the mode saved at start on its descriptor.
void crash_restore_arm(const char* reset, int output_fd, int mode_fd, const termios& mode);
void crash_restore_disarm();
// For a second termination signal that arrives before the first could be acted on: the saved
// mode goes back, the lock files go, and the program ends at once with 128 + the signal's
// number.
// Async-signal-safe.
[[noreturn]] void crash_restore_mode_and_exit(int signal_number);

} // namespace telvyra
