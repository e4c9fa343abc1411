// Faults of a real line and a real receiver, each at its own rate and from its own seeded
// stream, so that turning one on leaves the pattern of the others as it was.
#pragma once
#include <cstdint>
#include <vector>

#include "model/random.h"

namespace telvyra::sim {

struct FaultOptions {
    double refuse_rate = 0; // commands refused with FA (and not carried out)
    double garble_rate = 0; // replies damaged on the line
    double late_rate = 0;   // replies held back by late_seconds
    double late_seconds = 0.3;
    double outage_start = -1; // seconds from start; negative: no outage by time
    double outage_length = 0;
    long outage_frame_start = -1; // frames addressed to the receiver; negative: none by count
    long outage_frame_count = 0;
};

enum class Garble { wrong_byte, bad_nibble, lost_byte, stray_preamble, stray_end, noise };
const char* garble_name(Garble garble);

class Faults {
  public:
    Faults(const FaultOptions& options, uint64_t seed);

    FaultOptions& options() { return options_; }
    const FaultOptions& options() const { return options_; }

    // `frame_index` counts the frames addressed to the receiver from 0.
    bool in_outage(double now, long frame_index) const;
    bool refuse() { return roll(refuse_random_, options_.refuse_rate); }
    bool late() { return roll(late_random_, options_.late_rate); }
    // Damages the reply in one of the ways of Garble when its rate says so; returns whether.
    bool garble(std::vector<uint8_t>& reply, Garble& how);

  private:
    static bool roll(Random& random, double rate) { return rate > 0 && random.unit() < rate; }

    FaultOptions options_;
    Random refuse_random_, garble_random_, late_random_;
};

} // namespace telvyra::sim
