// The exchange attempts with the receiver and the failure count across them.
#include "link/link.h"

#include "host/clock.h"
#include "host/idle.h"
#include "line/frame_bytes.h"

namespace telvyra {

using frame_byte::END_OF_FRAME;
using frame_byte::PREAMBLE;

const char* name_of(AttemptResult result) {
    switch (result) {
    case AttemptResult::reply:
        return "reply";
    case AttemptResult::timed_out:
        return "timed out";
    }
    return "?";
}

Link::Link(SerialPort& port, LinkObserver& observer) : port_(port), observer_(observer) {}

void Link::load_frame(const uint8_t* frame, int length, const WantedReply& reply) {
    if (length > FRAME_BUFFER_SIZE - 1) length = FRAME_BUFFER_SIZE - 1;
    for (int i = 0; i < length; ++i)
        outgoing_[i] = frame[i];
    outgoing_[length] = FRAME_END_MARK;
    wanted_ = reply;
}

AttemptResult Link::attempt() {
    received_count_ = 0;
    sent_count_ = 0;
    start_attempt_clock();
    for (;;) {
        observer_.waiting_pass();
        const bool sent = send_next_byte();
        if (take_byte()) {
            observer_.reply_received({received_, static_cast<std::size_t>(received_count_)});
            return AttemptResult::reply;
        }
        if (attempt_time_is_up()) {
            observer_.attempt_timed_out();
            return AttemptResult::timed_out;
        }
        // A pass that sent a byte has more to send, and bytes taken from the line wait for the
        // passes that consume them, one a pass: neither sleeps.
        platform_idle(!sent && !port_.line().has_byte(), attempt_due_tick_);
    }
}

void Link::exchange() {
    while (!failed()) {
        const AttemptResult result = attempt();
        book(result);
        if (result == AttemptResult::reply) return;
    }
}

void Link::book(AttemptResult result) {
    if (result == AttemptResult::timed_out) {
        // The first time-out after the search's restart is not counted.
        if (previous_.has_value()) {
            ++failed_attempts_;
            if (failed_attempts_ == FAILURE_LIMIT) observer_.link_failed();
        }
    } else if (previous_ == AttemptResult::timed_out) {
        failed_attempts_ = 0;
    }
    previous_ = result;
}

void Link::restart_failure_count() {
    failed_attempts_ = 0;
    previous_.reset();
}

void Link::preset(int failed_attempts, std::optional<AttemptResult> previous) {
    failed_attempts_ = failed_attempts;
    previous_ = previous;
}

bool Link::send_next_byte() {
    if (outgoing_[sent_count_] == FRAME_END_MARK) return false;
    Line& line = port_.line();
    if (!line.can_send()) return false;
    line.send(outgoing_[sent_count_]);
    ++sent_count_;
    if (outgoing_[sent_count_] == FRAME_END_MARK)
        observer_.frame_sent({outgoing_, static_cast<std::size_t>(sent_count_)});
    return true;
}

bool Link::take_byte() {
    Line& line = port_.line();
    if (line.has_byte()) {
        const uint8_t byte = line.take_byte();
        if (received_count_ < FRAME_BUFFER_SIZE)
            received_[received_count_++] = byte;
        else if (byte == PREAMBLE)
            received_count_ =
                0; // a full buffer keeps nothing more, but a preamble still starts a frame
    }
    if (received_count_ > 0 && received_[received_count_ - 1] == PREAMBLE) received_count_ = 0;
    return reply_complete();
}

// Most passes end at the first test: only the end byte of a frame calls for a comparison.
bool Link::reply_complete() const {
    const int held = received_count_;
    if (held < ACK_LENGTH || received_[held - 1] != END_OF_FRAME) return false;
    if (received_[0] != frame_byte::PROGRAM_ADDRESS || received_[1] != wanted_.source) return false;
    // An acknowledgement or a refusal names no command; a refusal also ends a data query.
    if (held == ACK_LENGTH)
        return wanted_.length == ACK_LENGTH || received_[2] == frame_byte::REFUSAL;
    if (held != wanted_.length) return false;
    for (int i = 0; i < wanted_.echoed_count; ++i)
        if (received_[2 + i] != wanted_.echoed[i]) return false;
    return true;
}

bool Link::attempt_time_is_up() {
    last_check_ = tick_count();
    return time_is_up(last_check_ - attempt_start_);
}

void Link::start_attempt_clock() {
    attempt_start_ = tick_count();
    attempt_seconds_ = attempt_window_seconds();
    // The first tick count at which the time check comes out "up", by the check itself.
    int32_t ticks = static_cast<int32_t>(attempt_seconds_ * TICKS_PER_SECOND);
    while (ticks > 0 && time_is_up(ticks - 1))
        --ticks;
    while (!time_is_up(ticks))
        ++ticks;
    attempt_due_tick_ = attempt_start_ + ticks;
}

bool Link::time_is_up(int32_t elapsed_ticks) const {
    return elapsed_ticks / TICKS_PER_SECOND > attempt_seconds_;
}

// A reply over a network comes back a round trip later than over a local line: at 200 ms of
// round trip no exchange could finish within the local line's window.
double Link::attempt_window_seconds() const {
    const Line& line = port_.line();
    if (!line.is_network()) return ATTEMPT_SECONDS;
    if (network_window_ms_ > 0) return network_window_ms_ / 1000.0;
    return ATTEMPT_SECONDS + line.round_trip_seconds();
}

} // namespace telvyra
