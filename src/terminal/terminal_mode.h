// The terminal's line discipline: the mode found at start, and program mode, in which every
// key reaches the program as typed (no signals, no flow control, no echo, no mapping of CR
// and NL) and output goes out as written. One owner, so every way out puts back the same mode.
#pragma once

namespace telvyra {

// Takes the mode of the terminal on descriptor fd as the one to give back; false when fd is
// no terminal.
bool terminal_mode_save(int fd);
void terminal_mode_enter();
// Puts the saved mode back at once. Async-signal-safe, so the signal and crash handlers use it.
void terminal_mode_restore();

} // namespace telvyra
