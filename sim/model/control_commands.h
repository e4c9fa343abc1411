// The simulator's control channel: one command a line, as an operator at the receiver (or a
// test) would turn its knobs, key a station or break the line.
#pragma once
#include <string>
#include <string_view>

#include "model/peer.h"

namespace telvyra::sim {

struct ControlReply {
    bool ok = true;
    std::string text; // what to print: the state for "status", the error otherwise
    bool quit = false;
};

ControlReply run_control_command(Peer& peer, std::string_view line, double now);

// The state, a few lines of "name: value".
std::string describe_state(const Peer& peer);

// The list of commands, for --help and "help".
const char* control_help();

} // namespace telvyra::sim
