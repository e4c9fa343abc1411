// The one poll loop: its clients, the sleeping end of each pass of the link's wait (poll() on
// the terminal, the serial devices, sockets and pipes, with a timeout up to the next thing due:
// the caller's tick, the clock's second, a client's time) and the blocking wait for a key.
#pragma once
#include <cstdint>

#include "host/clock.h"
#include "host/idle.h"
#include "host/poll_client.h"

namespace telvyra {

class PollLoop final : public Idle {
  public:
    // The clock is the one the callers' ticks count on.
    explicit PollLoop(const Clock& clock);
    PollLoop(const PollLoop&) = delete;
    PollLoop& operator=(const PollLoop&) = delete;

    // Where the loop's clients register.
    PollClients& clients() { return clients_; }

    // sleep_allowed is false when the pass has more to send: then it does not wait at all, and
    // what arrived meanwhile is taken by the next pass that waits. A pass that sleeps first
    // brings the terminal up to date (coalesced); due_tick is the tick count by which it wakes
    // at the latest.
    void idle(bool sleep_allowed, int32_t due_tick) override;
    // Blocks until the terminal has input (or a signal or resize arrives).
    void wait_for_key();

  private:
    // The rest of a pass that sleeps.
    [[gnu::noinline]] void sleep_until_due(int32_t due_tick);
    // Milliseconds until the first thing due, rounded up, so the wake-up is never early.
    int sleep_ms(int32_t due_tick);

    const Clock& clock_;
    PollClients clients_;
    double asked_at_ = 0.0; // on the clock, when the clients were last asked when they are due
};

} // namespace telvyra
