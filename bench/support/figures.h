// The figures of the operating screen that several benchmarks take: poll cycles a second over
// a window, and the time from a key press to the first byte of its command on the line.
#pragma once
#include <cstddef>

#include "session.h"

namespace bench {

struct KeyToWire {
    double median = 0, max = 0; // seconds
    std::size_t presses = 0;    // presses whose command was seen
};

// Status queries (7F 05) a second in the window.
double poll_cycles_per_second(const Session& session, const Window& window);
// Presses T (the tape relay: 7F 03 or 7F 04) at random gaps of 0.25 to 0.6 s.
KeyToWire key_to_wire(Session& session, int presses);

} // namespace bench
