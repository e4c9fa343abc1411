// The simulator's one loop: bytes in from the line at its pace, frames to the receiver, replies
// out at the line's pace, control commands in; asleep whenever nothing is due. The line is the
// pseudo-terminal and, with --listen, a TCP client: replies go to the end the last bytes came from.
#pragma once
#include <csignal>
#include <cstdio>

#include "model/peer.h"
#include "pseudo_terminal.h"
#include "slave_watch.h"
#include "tcp_listener.h"

namespace telvyra::sim {

enum class ControlInput {
    none,     // standard input is not read
    terminal, // read while the simulator runs in the terminal's foreground
    stream,   // always read; its end ends the simulator
};

struct LoopSetup {
    PseudoTerminal* terminal = nullptr;
    SlaveWatch* watch = nullptr;     // nullptr: the program's opens and closes are not seen
    TcpListener* listener = nullptr; // nullptr: no TCP port (--listen)
    Peer* peer = nullptr;
    std::FILE* trace = nullptr; // nullptr: no trace
    ControlInput control = ControlInput::none;
    // Set by the signal handlers; the loop ends when it is non-zero.
    const volatile std::sig_atomic_t* stop = nullptr;
    // The signal mask while the loop sleeps (with the stop signals let through).
    const sigset_t* sleep_mask = nullptr;
};

void run_line_loop(const LoopSetup& setup);

} // namespace telvyra::sim
