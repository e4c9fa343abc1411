// The terminal under the console: program mode, rendering of the screen model, restore.
#pragma once
#include <functional>

namespace telvyra {

// Enters program mode (raw keys, no echo, hidden terminal cursor) and installs the handlers
// that restore the terminal on every signal that would end the program and on fatal errors,
// step aside on SIGTSTP and redraw on resize. A terminal that cannot show the screen (unknown
// to terminfo, or unable to move the cursor) ends the program with a message and status 1.
void terminal_start();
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
// Restores the terminal and ends the program with the given status.
[[noreturn]] void terminal_end_program(int status);
// What the program still does when a signal ends it, after the terminal has been restored
// (writing what it keeps, say); its result is the exit status. Without one the status is
// 128 + the signal's number.
void terminal_set_end_handler(std::function<int(int signal_number)> handler);
// Rings the terminal's bell, once the screen is up.
void terminal_ring_bell();
// What the program gives back whenever the terminal ends it (a signal, a hang-up, a fatal
// error), after the terminal and after the end handler: its serial lines.
void terminal_set_release_handler(std::function<void()> handler);
// SIGTERM, SIGINT or SIGHUP: someone asks the program to stop, rather than a mishap.
bool is_stop_request(int signal_number);

} // namespace telvyra
