// Watches the program open and close the terminal's slave. Since the simulator holds the slave
// open itself, the program's close is never the last one, and what a last close does to a
// real serial device has to be done here: its exclusive hold (TIOCEXCL) is released, so the
// program can open the device again, and bytes that nobody read are dropped.
#pragma once
#include "pseudo_terminal.h"

namespace telvyra::sim {

class SlaveWatch {
  public:
    // Returns false when the system cannot watch (the simulator then runs without it).
    bool start(const PseudoTerminal& terminal);
    ~SlaveWatch();

    int descriptor() const { return watch_; }
    // Reads the events that are waiting; true when the device was opened while nobody else
    // had it open, so whatever was in flight towards the last user is stale.
    bool service();

  private:
    int watch_ = -1;
    int slave_ = -1;
    int openers_ = 0;
};

} // namespace telvyra::sim
