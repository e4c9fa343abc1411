// The exchange attempts with the receiver and the failure count across them.
#include "link/link.h"

#include <algorithm>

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
    case AttemptResult::line_down:
        return "line down";
    }
    return "?";
}

Link::Link(SerialPort& port, LinkObserver& observer, const Clock& clock, Idle& idle)
    : port_(port), observer_(observer), clock_(clock), idle_(idle) {}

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
    Line& line = port_.line();
    // What kind of line it is stays for the attempt: a local one has no connection to notice.
    const bool network = line.is_network();
    if (network && !wait_for_line()) return AttemptResult::line_down;
    // An overrun UART loses what came before in the same way: a frame that was waiting (late,
    // or planted after a true reply) must not pass for this frame's answer.
    line.drop_input();
    // A connection lost while its stale input was dropped sends nothing: the attempt is over.
    if (network && !line.is_up()) return AttemptResult::line_down;
    start_attempt_clock();
    for (;;) {
        observer_.waiting_pass();
        if (network) notice_line();
        const bool sent = send_next_byte();
        if (network ? take_block() : take_one_byte()) {
            if (network && !retrying_)
                reply_window_.reply_came(clock_.seconds() - frame_sent_at_);
            observer_.reply_received({received_, static_cast<std::size_t>(received_count_)});
            return AttemptResult::reply;
        }
        if (attempt_time_is_up()) {
            if (network) reply_window_.attempt_timed_out();
            observer_.attempt_timed_out();
            return AttemptResult::timed_out;
        }
        // A pass that sent a byte has more to send, and bytes taken from the line wait for the
        // passes that consume them: neither sleeps.
        idle_.idle(!sent && !line.has_byte(), attempt_due_tick_);
    }
}

bool Link::wait_for_line() {
    const Line& line = port_.line();
    notice_line();
    if (line.is_up()) return true;
    const int32_t due =
        clock_.tick_count() + static_cast<int32_t>(LINE_WAIT_SECONDS * TICKS_PER_SECOND) + 1;
    while (clock_.tick_count() < due) {
        observer_.waiting_pass();
        idle_.idle(true, due);
        notice_line();
        if (line.is_up()) return true;
    }
    return false;
}

void Link::notice_line() {
    Line& line = port_.line();
    if (!line.is_network()) return;
    const bool up = line.is_up();
    const unsigned connections = line.connections();
    if (line_up_ && (!up || connections != connections_seen_)) {
        const char* reason = line.problem_reason();
        observer_.line_closed(up || reason[0] == '\0' ? "connection lost" : reason);
        line_up_ = false;
    }
    if (up && !line_up_) {
        connections_seen_ = connections;
        line_up_ = true;
        reply_window_.connection_opened();
        observer_.line_opened();
    }
}

void Link::exchange() {
    retrying_ = false;
    while (!failed()) {
        const AttemptResult result = attempt();
        book(result);
        if (result == AttemptResult::reply) break;
        retrying_ = true;
    }
    retrying_ = false;
}

void Link::book(AttemptResult result) {
    if (result == AttemptResult::line_down) result = AttemptResult::timed_out;
    if (result == AttemptResult::timed_out) {
        // The first time-out after the search's restart is not counted.
        if (previous_.has_value()) {
            ++failed_attempts_;
            if (failed_attempts_ == FAILURE_LIMIT) {
                observer_.link_failed();
                // The far side may hold a connection that no longer reaches the receiver (a
                // gateway that lost its port): a fresh one is made.
                Line& line = port_.line();
                if (line.is_network() && line.is_up()) {
                    notice_line();
                    observer_.line_closed("no reply: connecting again");
                    line_up_ = false;
                    line.reconnect();
                }
            }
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
    // Only a frame the line took is told as sent: one a lost connection swallowed is not.
    if (outgoing_[sent_count_] == FRAME_END_MARK && (!line.is_network() || line.is_up())) {
        frame_sent_at_ = clock_.seconds();
        observer_.frame_sent({outgoing_, static_cast<std::size_t>(sent_count_)});
        // The frame crosses the far side's line before the receiver can answer it.
        if (line.is_network()) line.expect_bytes(sent_count_ + PREAMBLE_LENGTH + wanted_.length);
    }
    return true;
}

// A local line gives a byte a pass, as a UART does. A network line's block is taken in one
// pass, up to the end of the reply: a flood of garbage costs a pass for each block, not for
// each byte.
bool Link::take_byte() {
    return port_.line().is_network() ? take_block() : take_one_byte();
}

bool Link::take_block() {
    Line& line = port_.line();
    if (!line.has_byte()) return reply_complete();
    while (line.has_byte())
        if (take_one_byte()) return true;
    line.expect_bytes(bytes_missing());
    return false;
}

// What the wanted reply still lacks at the least: the rest of the frame under way, or a whole
// one. Counting short only costs a wake-up more; a refusal, shorter than a data reply, is seen
// a few byte times late.
int Link::bytes_missing() const {
    if (received_count_ > 0 && received_count_ < wanted_.length)
        return wanted_.length - received_count_;
    return wanted_.length;
}

// A pass without a byte changes nothing that an earlier pass did not find incomplete, and only
// the frame's end byte can complete it.
bool Link::take_one_byte() {
    Line& line = port_.line();
    if (!line.has_byte()) return false;
    const uint8_t byte = line.take_byte();
    if (received_count_ < FRAME_BUFFER_SIZE)
        received_[received_count_++] = byte;
    if (byte == PREAMBLE) {
        // A preamble starts a frame, even in a full buffer that keeps nothing more.
        received_count_ = 0;
        return false;
    }
    return byte == END_OF_FRAME && reply_complete();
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
    last_check_ = clock_.tick_count();
    return time_is_up(last_check_ - attempt_start_);
}

void Link::start_attempt_clock() {
    attempt_start_ = clock_.tick_count();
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
    // The time check sees whole ticks: a learnt window gets one more, or a reply just inside
    // it could be judged late.
    const double grain = reply_window_.learnt() ? 1.0 / TICKS_PER_SECOND : 0.0;
    return std::min(reply_window_.seconds(line.round_trip_seconds()) + grain,
                    ReplyWindow::MOST_SECONDS);
}

} // namespace telvyra
