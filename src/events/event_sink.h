// The one interface of every record kept of a run: the activity log, the frame trace, the
// announcements. A sink takes what it wants of each event and never waits for its output.
#pragma once
#include <string>

#include "events/event.h"

namespace telvyra {

class EventSink {
  public:
    virtual ~EventSink() = default;
    virtual void on_event(const Event& event) = 0;
    // A sink that gathers its lines (the frame trace) writes them out now: when the link has
    // failed and when the program ends.
    virtual void flush() {}
    // Why its output could not be written, once for each new trouble; empty when all is well.
    virtual std::string take_problem() = 0;
};

} // namespace telvyra
