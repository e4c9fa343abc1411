// The figures of the operating screen that several benchmarks take: poll cycles a second over
// a window, what each cycle costs, and the time from a key press to the first byte of its
// command on the line.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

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
// Two programs measured over the same window of seconds, from now: whatever else the machine
// does meanwhile weighs on both.
struct PairCost {
    CycleCost first, second;
    double seconds = 0;
};
PairCost cost_over_one_window(const Session& first, const Session& second, double seconds);
// Adds one of rounds to a mean over them.
void add_to_mean(CycleCost& mean, const CycleCost& round, int rounds);
// Two programs against simulated receivers on the same band, side by side in the same window,
// one with on_options and one without, taking turns at starting first so that neither has the
// better place every round. each_round hears each round's figures; mean_off and mean_on get the
// mean of the rounds. False when a program never reached the operating screen.
bool side_by_side(const std::vector<std::string>& band, const std::vector<std::string>& on_options,
                  int rounds, double window_seconds,
                  const std::function<void(const CycleCost& off, const CycleCost& on)>& each_round,
                  CycleCost& mean_off, CycleCost& mean_on);
// The lines in a file; 0 when there is none.
std::size_t lines_in(const std::string& path);

// Status queries (7F 05) a second in the window.
double poll_cycles_per_second(const Session& session, const Window& window);
// Presses T (the tape relay: 7F 03 or 7F 04) at random gaps of 0.25 to 0.6 s.
KeyToWire key_to_wire(Session& session, int presses);

} // namespace bench
