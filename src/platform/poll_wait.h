// The real sleeping end of a pass: poll() on the terminal and the serial devices, with a
// timeout up to the next change of the tick count.
#pragma once

namespace telvyra {

// sleep_allowed is false when the pass has more to send: then it does not wait at all, and what
// arrived meanwhile is taken by the next pass that waits.
void poll_wait(bool sleep_allowed);
// Blocks until the terminal has input (or a signal or resize arrives).
void poll_wait_for_key();

} // namespace telvyra
