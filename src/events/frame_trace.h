// The frame trace: every frame on the line both ways with its time since the trace began, and a
// marker line for each attempt that ran out of time and each failure of the link, in the line
// format the simulated receiver writes too. Its lines are gathered and written about once a
// second: a write for each frame would cost more than the rest of the poll cycle.
#pragma once
#include <memory>

#include "events/event_sink.h"
#include "host/line_output.h"

namespace telvyra {

class FrameTrace final : public EventSink {
  public:
    // Each run opens with a comment line saying when it began: a trace is appended to.
    FrameTrace(std::unique_ptr<LineOutput> output, const Moment& began);
    // Gathered lines are written once the oldest is this old, or once they fill as much as a
    // FIFO still takes in one piece.
    static constexpr double GATHERED_SECONDS = 1.0;
    static constexpr std::size_t GATHERED_MAX = 3072;

    void on_event(const Event& event) override;
    void flush() override;
    std::string take_problem() override;

  private:
    std::unique_ptr<LineOutput> output_;
    double began_seconds_;
    std::string gathered_;
    double gathered_since_ = 0.0; // the time of the oldest gathered line
};

} // namespace telvyra
