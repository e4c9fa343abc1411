// The sinks asked for on the command line, told every event in turn: the one place the
// operating loop and the link's observer hand their events to.
#pragma once
#include <memory>
#include <vector>

#include "events/event_sink.h"

namespace telvyra {

class EventSinks final : public EventSink {
  public:
    void add(std::unique_ptr<EventSink> sink) { sinks_.push_back(std::move(sink)); }
    bool empty() const { return sinks_.empty(); }
    void on_event(const Event& event) override;
    void flush() override;
    // Each sink that writes a file, with its trouble source.
    template <typename Visit> void each_output(Visit visit) {
        for (const std::unique_ptr<EventSink>& sink : sinks_)
            if (LineOutput* out = sink->output()) visit(sink->trouble_source(), *out);
    }

  private:
    std::vector<std::unique_ptr<EventSink>> sinks_;
};

} // namespace telvyra
