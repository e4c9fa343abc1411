// The one interface of every record kept of a run: the activity log, the frame trace, the
// announcements. A sink takes what it wants of each event and never waits for its output.
#pragma once
#include "events/event.h"
#include "events/troubles.h"
#include "host/line_output.h"

namespace telvyra {

class EventSink {
  public:
    virtual ~EventSink() = default;
    virtual void on_event(const Event& event) = 0;
    // A sink that gathers its lines (the frame trace) writes them out now: when the link has
    // failed and when the program ends.
    virtual void flush() {}
    // The file it writes, and the source its troubles are told under; none for a sink that
    // writes no file of its own.
    virtual LineOutput* output() { return nullptr; }
    virtual TroubleSource trouble_source() const { return TroubleSource::log; }
};

} // namespace telvyra
