// The sleeping end of each pass of the wait loop.
#pragma once

namespace telvyra {

// Brings the terminal up to date (coalesced) and then sleeps until something can happen: a
// byte can be read, a byte waits to be written, a key arrives, or the tick count is due to
// change. A pass that wrote a byte to the line does not sleep, so a frame leaves at once.
void platform_idle();

} // namespace telvyra
