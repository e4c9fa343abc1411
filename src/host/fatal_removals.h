// The files the process must not leave behind even when a signal ends it at once (its UUCP
// lock files): a fixed table that a signal handler can walk without allocating or locking.
#pragma once

namespace telvyra {

// Notes a file to remove; a slot for fatal_removal_forget, or -1 when the table is full (the
// file is then removed only by its owner, as usual).
int fatal_removal_note(const char* path);
void fatal_removal_forget(int slot);
// Removes every noted file now. Async-signal-safe; in a forked child that has not yet run
// another program it removes nothing, since the files are its parent's.
void fatal_removals_run();

} // namespace telvyra
