// The simulator's command line.
#pragma once
#include <string>

#include "model/faults.h"
#include "model/peer.h"
#include "model/receiver_model.h"

namespace telvyra::sim {

struct SimOptions {
    ModelOptions model;
    LineOptions line;
    FaultOptions faults;
    std::string link_path; // empty: no symbolic link
    bool listen = false;   // also serve the line on a raw TCP port
    std::string listen_host = "127.0.0.1";
    long listen_port = 0; // 0: a free port the system picks
    bool trace = false;
    std::string trace_path; // empty: standard error
    bool control = false;   // standard input is the control channel, whatever it is
    bool help = false;
    bool version = false;
};

// Reads the arguments; on a mistake returns false with the reason in `error`.
bool parse_options(int argc, char** argv, SimOptions& options, std::string& error);

void print_help();

} // namespace telvyra::sim
