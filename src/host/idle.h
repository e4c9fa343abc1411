// The sleeping end of each pass of the wait loop, as the link sees it; tests hand one of their
// own.
#pragma once
#include <cstdint>

namespace telvyra {

class Idle {
  public:
    virtual ~Idle() = default;
    // Sleeps until something can happen: a byte can be read, a byte waits to be written, a key
    // arrives, the tick count reaches due_tick (when the caller's time runs out), the clock's
    // second changes, or an update of the terminal held back falls due. A pass that may not
    // sleep (it wrote a byte to the line, so a frame leaves at once) only looks at the signals;
    // the terminal is brought up to date only before a sleep, never between a reply's arrival
    // and the next command.
    virtual void idle(bool sleep_allowed, int32_t due_tick) = 0;
};

} // namespace telvyra
