// The announcements: one short plain sentence for each event a listener cares about, written
// for speech and braille (numbers as they are said), one a line, for a speech synthesiser, a
// braille display or a person reading along.
#pragma once
#include <memory>

#include "events/event_sink.h"
#include "host/line_output.h"

namespace telvyra {

class Announcements final : public EventSink {
  public:
    explicit Announcements(std::unique_ptr<LineOutput> output) : output_(std::move(output)) {}
    void on_event(const Event& event) override;
    std::string take_problem() override;

  private:
    std::unique_ptr<LineOutput> output_;
};

// The sentence for an event, without its line end; empty for an event that is not announced.
std::string announcement(const Event& event);

} // namespace telvyra
