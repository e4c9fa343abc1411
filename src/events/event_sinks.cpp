// Every event to every sink.
#include "events/event_sinks.h"

namespace telvyra {

// Passes calls on to the sinks in the order they were added; take_problem stops at the first sink
// with something to tell and leaves the later ones unasked.
void EventSinks::on_event(const Event& event) {
    for (const std::unique_ptr<EventSink>& sink : sinks_)
        sink->on_event(event);
}

void EventSinks::flush() {
    for (const std::unique_ptr<EventSink>& sink : sinks_)
        sink->flush();
}

std::string EventSinks::take_problem() {
    for (const std::unique_ptr<EventSink>& sink : sinks_) {
        std::string problem = sink->take_problem();
        if (!problem.empty()) return problem;
    }
    return {};
}

} // namespace telvyra
