// How much later than the line itself could carry them a network line's replies arrive: what the
// far side gathers before it sends (ser2net waits a couple of character times after each byte
// from its port, by default) and what the network adds. Learnt as TCP learns its retransmission
// time (a smoothed lateness plus four times its variation), from when each reply's data arrived.
// The line rests that much longer after a frame, so that the reply is read in one read instead
// of being woken for once it is late; a far side later than MOST_SECONDS is waited for by its
// data, as before anything is learnt.
#pragma once

namespace telvyra {

class FarSideLag {
  public:
    static constexpr double MOST_SECONDS = 0.02;

    // Data that could have crossed the far side's line by a moment arrived late_seconds after
    // it (less than 0: before it, which counts as on time).
    void sample(double late_seconds);
    // How much longer than the line's carrying time the line rests.
    double seconds() const;
    // A new connection: the old one's lateness no longer holds.
    void reset() { *this = FarSideLag{}; }

  private:
    bool learnt_ = false;
    double smoothed_ = 0.0, variation_ = 0.0; // seconds
};

} // namespace telvyra
