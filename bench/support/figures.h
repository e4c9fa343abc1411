// The figures of the operating screen that several benchmarks take: poll cycles a second over
// a window, what each cycle costs, and the time from a key press to the first byte of its
// command on the line.
#pragma once
#include <cstddef>
#include <string>

#include "session.h"

namespace bench {

struct KeyToWire {
    double median = 0, max = 0; // seconds
    std::size_t presses = 0;    // presses whose command was seen
};

struct CycleCost {
    double rate = 0;          // poll cycles a second
    double cpu_per_cycle = 0; // seconds
    double cpu_share = 0;     // of one core
};

// Over t0..t1, in which the program spent cpu seconds; every cycle begins with 7F 05.
CycleCost cycle_cost(const Session& session, double t0, double t1, double cpu);
// Adds one of rounds to a mean over them.
void add_to_mean(CycleCost& mean, const CycleCost& round, int rounds);
// The lines in a file; 0 when there is none.
std::size_t lines_in(const std::string& path);

// Status queries (7F 05) a second in the window.
double poll_cycles_per_second(const Session& session, const Window& window);
// Presses T (the tape relay: 7F 03 or 7F 04) at random gaps of 0.25 to 0.6 s.
KeyToWire key_to_wire(Session& session, int presses);

} // namespace bench
