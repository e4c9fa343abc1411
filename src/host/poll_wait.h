// The real sleeping end of a pass: poll() on the terminal and the serial devices, with a
// timeout up to the next thing due: the caller's tick, the clock's second, a held-back update.
#pragma once
#include <cstdint>

namespace telvyra {

// sleep_allowed is false when the pass has more to send: then it does not wait at all, and what
// arrived meanwhile is taken by the next pass that waits. A pass that sleeps first brings the
// terminal up to date (coalesced); due_tick is the tick count by which it wakes at the latest.
void poll_wait(bool sleep_allowed, int32_t due_tick);
// Blocks until the terminal has input (or a signal or resize arrives).
void poll_wait_for_key();

} // namespace telvyra
