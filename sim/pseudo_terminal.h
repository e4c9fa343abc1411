// The simulator's end of the serial line: a pseudo-terminal whose slave the program opens as
// its serial device.
#pragma once
#include <string>

namespace telvyra::sim {

struct PseudoTerminal {
    int master = -1;
    int slave = -1; // held open so the master never sees the line hang up between programs
    std::string slave_path;
};

// Opens the pair with the slave raw at 9600 baud, 8N1, no echo; the master is non-blocking.
bool open_pseudo_terminal(PseudoTerminal& terminal, std::string& error);

// Points `link` at the slave, replacing an old symbolic link; an existing file that is not
// a symbolic link is left alone and reported.
bool make_link(const std::string& link, const std::string& target, std::string& error);
// Removes `link` if it still points at `target`.
void remove_link(const std::string& link, const std::string& target);

} // namespace telvyra::sim
