// The frame trace: every frame on the line both ways with its time since the trace began, and a
// marker line for each attempt that ran out of time and each failure of the link, in the line
// format the simulated receiver writes too. Its lines are gathered and written at each flush.
#pragma once
#include <memory>

#include "events/event_sink.h"
#include "platform/line_output.h"

namespace telvyra {

class FrameTrace final : public EventSink {
  public:
    // Each run opens with a comment line saying when it began: a trace is appended to.
    FrameTrace(std::unique_ptr<LineOutput> output, const Moment& began);
    // Gathered lines are written at the latest once they fill this much, which a FIFO still
    // takes in one piece.
    static constexpr std::size_t GATHERED_MAX = 3072;

    void on_event(const Event& event) override;
    void flush() override;
    std::string take_problem() override;

  private:
    std::unique_ptr<LineOutput> output_;
    double began_seconds_;
    std::string gathered_;
};

} // namespace telvyra
