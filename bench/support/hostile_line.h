// A serial line that turns hostile on demand, in the ways real lines and receivers go wrong,
// and that watches the program's frames to tell when a whole poll cycle has run again.
#pragma once
#include <cstdint>
#include <deque>
#include <mutex>
#include <random>
#include <utility>
#include <vector>

#include "session.h"

namespace bench {

enum class Phase {
    sane,
    garbage,           // random bytes toward the program, above the line's rate
    endless_fe,        // FE after FE, above the line's rate
    cut_frames,        // every reply cut off at a random place
    bursts,            // 200,000 random bytes at once, every few seconds
    no_end_of_frame,   // a frame to the program that runs 10,000 bytes without an FD
    foreign_addresses, // replies addressed to someone else, and frames between others
    outage,            // nothing passes either way
    late_replies,      // every reply held back past the attempt's time
    unplugged,         // the device is gone (the session pulls it; the line stays quiet)
};
const char* phase_name(Phase phase);

class HostileLine : public LineFilter {
  public:
    HostileLine();

    void set_phase(Phase phase);
    // The moment the line last turned sane: what was still queued toward the program then
    // was dropped, so from there on only the simulator speaks. 0 before the first time.
    double sane_since() const;
    // Watches for a poll cycle that starts after `since`: a status query, the frequency query
    // that follows, and the next status query. cycle_seen() is the time of that last query, or
    // 0 while it has not come.
    void watch_cycles_from(double since);
    double cycle_seen() const;
    // Whether the program has searched for the receiver (sent an identity query) since the last
    // set_phase(): the link had failed.
    bool searched() const;

    void from_program(const uint8_t* bytes, size_t n, double now,
                      std::vector<uint8_t>& to_simulator) override;
    void from_simulator(const uint8_t* bytes, size_t n, double now,
                        std::vector<uint8_t>& to_program) override;
    void tick(double now, std::vector<uint8_t>& to_program) override;

  private:
    void program_frame_done(double now);
    void reply_done(double now, std::vector<uint8_t>& to_program);
    uint8_t random_byte() { return static_cast<uint8_t>(random_() & 0xFF); }

    mutable std::mutex mutex_;
    Phase phase_ = Phase::sane;
    bool turned_sane_ = false; // not yet acted on by tick()
    double sane_since_ = 0;
    double last_tick_ = 0, next_burst_ = 0;
    std::mt19937 random_{2026};
    std::vector<uint8_t> program_frame_, reply_;
    std::deque<std::pair<double, std::vector<uint8_t>>> late_;
    double watch_since_ = 0, cycle_seen_ = 0;
    int watch_step_ = 0; // 0: awaiting status, 1: awaiting frequency, 2: awaiting status
    bool searched_ = false;
};

} // namespace bench
