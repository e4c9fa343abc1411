// The link's frames and failures as events of the record.
#include "app/recording_observer.h"

#include <algorithm>

#include "host/clock.h"
#include "line/frame_bytes.h"

namespace telvyra {

namespace {

using frame_byte::PREAMBLE;
constexpr std::size_t FRAME_MAX = 256;

// Frames are stamped with the monotonic clock only: the trace counts from its start.
Moment stamp() {
    return {monotonic_seconds(), {}};
}

} // namespace

void RecordingObserver::frame_sent(std::span<const uint8_t> frame) {
    waiting_.frame_sent(frame);
    record_.on_event({.kind = EventKind::frame_sent, .at = stamp(), .frame = frame});
}

// The link keeps a reply from the byte after its preamble; the trace shows the frame whole, as
// the simulated receiver's trace does.
void RecordingObserver::reply_received(std::span<const uint8_t> reply) {
    waiting_.reply_received(reply);
    uint8_t whole[FRAME_MAX + 2] = {PREAMBLE, PREAMBLE};
    const std::size_t length = std::min(reply.size(), FRAME_MAX);
    std::copy_n(reply.begin(), length, whole + 2);
    record_.on_event({.kind = EventKind::frame_received,
                      .at = stamp(),
                      .frame = std::span<const uint8_t>(whole, length + 2)});
}

void RecordingObserver::attempt_timed_out() {
    waiting_.attempt_timed_out();
    record_.on_event({.kind = EventKind::attempt_timed_out, .at = stamp()});
}

void RecordingObserver::link_failed() {
    waiting_.link_failed();
    record_.on_event({.kind = EventKind::link_failed, .at = stamp()});
}

} // namespace telvyra
