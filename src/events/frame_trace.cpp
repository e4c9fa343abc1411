#include "events/frame_trace.h"

#include "events/iso_time.h"
#include "trace/trace_format.h"

namespace telvyra {

FrameTrace::FrameTrace(std::unique_ptr<LineOutput> output, const Moment& began)
    : output_(std::move(output)), began_seconds_(began.seconds) {
    output_->append("# telvyra started " + iso_local_time(began.local) + "\n");
}

void FrameTrace::on_event(const Event& event) {
    const double seconds = event.at.seconds - began_seconds_;
    std::string line;
    switch (event.kind) {
    case EventKind::FrameSent:
    case EventKind::FrameReceived:
        line = format_trace_line(seconds,
                                 event.kind == EventKind::FrameSent ? Direction::FromProgram
                                                                    : Direction::ToProgram,
                                 event.frame.data(), event.frame.size());
        break;
    case EventKind::AttemptTimedOut:
        line = format_trace_marker(seconds, "attempt timed out");
        break;
    case EventKind::LinkFailed:
        line = format_trace_marker(seconds, "link failed");
        break;
    default:
        return;
    }
    line += '\n';
    output_->append(line);
}

std::string FrameTrace::take_problem() {
    const std::string problem = output_->take_problem();
    return problem.empty() ? problem : "Trace: " + problem;
}

} // namespace telvyra
