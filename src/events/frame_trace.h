// The frame trace: every frame on the line both ways with its time since the trace began, and a
// marker line for each attempt that ran out of time and each failure of the link, in the line
// format the simulated receiver writes too.
#pragma once
#include <memory>

#include "events/event_sink.h"
#include "platform/line_output.h"

namespace telvyra {

class FrameTrace final : public EventSink {
  public:
    // Each run opens with a comment line saying when it began: a trace is appended to.
    FrameTrace(std::unique_ptr<LineOutput> output, const Moment& began);
    void on_event(const Event& event) override;
    std::string take_problem() override;

  private:
    std::unique_ptr<LineOutput> output_;
    double began_seconds_;
};

} // namespace telvyra
