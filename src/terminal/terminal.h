// The terminal under the console: program mode, rendering of the screen model, restore.
#pragma once

namespace telvyra {

enum class TerminalStart {
    started,
    not_a_terminal, // standard input is no terminal
    unusable,       // unknown to terminfo, unable to move the cursor, or its output not opened
};

// Enters program mode (raw keys, no echo, hidden terminal cursor) and installs the handlers
// that restore the terminal on every signal that would end the program and on fatal errors,
// step aside on SIGTSTP and redraw on resize. From then on a signal that asks the program to
// end, or the terminal's hang-up, gives the terminal back and raises a TerminalEnd
// (terminal_end.h) in the wait that saw it. A terminal that cannot show the screen is told on
// standard error, and left as it was.
TerminalStart terminal_start();
// Brings the terminal up to date with the screen model now, unless the terminal is still
// taking earlier output: then as soon as it has.
void terminal_flush();
// Clears the terminal and draws the whole screen model again, now: for a terminal that another
// program wrote over.
void terminal_redraw();
// Brings it up to date unless that was done less than about 1/30 s ago; then the update is
// held back for a later call.
void terminal_flush_coalesced();
// Seconds a wait may last with an update held back by terminal_flush_coalesced() (0 when it
// is overdue); negative when none is held back.
double terminal_flush_due_in();
// Restores the terminal exactly as it was at start, giving it a moment to take what is still
// queued. Safe to call more than once.
void terminal_stop();
bool terminal_started();
// The terminal is smaller than the part of the screen it must show (80 x 24): it shows a
// notice instead, and keys other than CTRL-X are dropped.
bool terminal_too_small();
// CTRL-X where the screen cannot be seen, for the console's key read: raises the end with
// status 0 (TerminalEnd); the program gives the terminal back.
[[noreturn]] void terminal_exit_key();
// Rings the terminal's bell, once the screen is up.
void terminal_ring_bell();

} // namespace telvyra
