// The frame trace's lines, gathered and written out.
#include "events/frame_trace.h"

#include "events/iso_time.h"
#include "trace/trace_format.h"

namespace telvyra {

// Turns sent and received frames, timeouts and link failures into text lines stamped with the
// seconds since the run began, and collects them in one string. on_event gathers them and calls
// flush itself once the text is old or long enough. That is checked only as a traced event comes
// in, so after a quiet spell the lines wait for the next such event or a flush from outside.
FrameTrace::FrameTrace(std::unique_ptr<LineOutput> output, const Moment& began)
    : output_(std::move(output)), began_seconds_(began.seconds) {
    output_->append("# telvyra started " + iso_local_time(began.local) + "\n");
}

void FrameTrace::on_event(const Event& event) {
    const double seconds = event.at.seconds - began_seconds_;
    if (gathered_.empty()) gathered_since_ = seconds;
    switch (event.kind) {
    case EventKind::frame_sent:
    case EventKind::frame_received:
        append_trace_line(gathered_, seconds,
                          event.kind == EventKind::frame_sent ? Direction::from_program
                                                              : Direction::to_program,
                          event.frame.data(), event.frame.size());
        break;
    case EventKind::attempt_timed_out:
        append_trace_marker(gathered_, seconds, "attempt timed out");
        break;
    case EventKind::link_failed:
        append_trace_marker(gathered_, seconds, "link failed");
        break;
    default:
        // Leaves before the check below, so other events neither add a line nor cause a write.
        return;
    }
    if (gathered_.size() >= GATHERED_MAX || seconds - gathered_since_ >= GATHERED_SECONDS) flush();
}

void FrameTrace::flush() {
    if (gathered_.empty()) return;
    output_->append(gathered_);
    gathered_.clear(); // keeps its room for the next lines
}

std::string FrameTrace::take_problem() {
    const std::string problem = output_->take_problem();
    return problem.empty() ? problem : "Trace: " + problem;
}

} // namespace telvyra
