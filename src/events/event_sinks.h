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
    // One untold trouble of any of them at a time; the others wait for the next call.
    std::string take_problem() override;

  private:
    std::vector<std::unique_ptr<EventSink>> sinks_;
};

} // namespace telvyra
