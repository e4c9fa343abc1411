// How the terminal ends a run: a signal that asks the program to end, the terminal hanging up,
// or CTRL-X where the screen cannot be seen. The terminal has given itself back (at once, for a
// signal or a hang-up) and raises a TerminalEnd, which unwinds to the program: the program then
// ends what it keeps in its own order and returns the status from main.
#pragma once

namespace telvyra {

enum class EndCause {
    signal,   // SIGTERM, SIGINT, SIGHUP and every other signal that ends without a core dump
    hang_up,  // the terminal itself has gone
    exit_key, // CTRL-X on a terminal too small to show the screen
};

struct TerminalEnd {
    EndCause cause;
    int status;          // the exit status of this end: 128 + the signal's number, or 0
    bool stop_request;   // SIGTERM, SIGINT or SIGHUP: someone asked the program to stop
};

} // namespace telvyra
