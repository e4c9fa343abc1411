// The link to the receiver: one exchange attempt at a time over the serial port, the frames
// going out and coming in, and the failure count that says when the link has failed.
#pragma once
#include <cstdint>
#include <optional>

#include "host/clock.h"
#include "host/idle.h"
#include "link/link_observer.h"
#include "link/reply_window.h"
#include "link/serial_port.h"

namespace telvyra {

// How one attempt ended. line_down: a network line was not up within its wait, so nothing
// was sent; it counts as a time-out.
enum class AttemptResult { reply, timed_out, line_down };
const char* name_of(AttemptResult result);

// The reply a frame wants: only a frame of this shape, addressed to the program, ends an attempt.
// Any other frame is dropped as one addressed elsewhere is: a late reply to an earlier frame, a
// reply to another command, a frame of another device on the bus.
struct WantedReply {
    static constexpr int MAX_ECHOED = 2;

    int length = 0;     // E0 through FD
    uint8_t source = 0; // the address the reply comes from: the frame's destination
    // The body bytes of the frame that a data reply repeats first: its command code and, where
    // the command has one, its sub-command. Acknowledgements and refusals repeat nothing.
    uint8_t echoed[MAX_ECHOED] = {};
    int echoed_count = 0;
};

class Link {
  public:
    static constexpr int FRAME_BUFFER_SIZE = 256;
    // Failed attempts since the last success at which the link counts as failed.
    static constexpr int FAILURE_LIMIT = 5;
    // The length of an acknowledgement (E0 80 FB FD): a refusal cannot end a shorter reply.
    static constexpr int ACK_LENGTH = 4;
    // An attempt runs out once more than this has passed on the tick count. A network line
    // learns its window from the replies' delays (ReplyWindow), unless one is fixed by hand.
    static constexpr double ATTEMPT_SECONDS = 0.2;
    // How long an attempt waits for a network line that is not up before it gives up, sending
    // nothing: a refused or lost connection is told and tried again about once a second,
    // whatever window is set.
    static constexpr double LINE_WAIT_SECONDS = 1.0;

    // The clock times the attempts; each pass of their wait loop ends in the idle.
    Link(SerialPort& port, LinkObserver& observer, const Clock& clock, Idle& idle);
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    // The frame the next attempts send (at most FRAME_BUFFER_SIZE - 1 bytes), and the reply it
    // wants.
    void load_frame(const uint8_t* frame, int length, const WantedReply& reply);

    // One attempt: sends the frame a byte a pass and collects the reply, until a complete reply
    // has arrived or the attempt's time has run out. What the line held before the frame goes
    // out is dropped first: it can be no reply to it. On a network line the attempt starts
    // once the line is up. Not booked in the failure count.
    AttemptResult attempt();
    // Attempts, each booked, until one gets a reply or the link has failed.
    void exchange();
    bool failed() const { return failed_attempts_ >= FAILURE_LIMIT; }

    // Books one attempt's result in the failure count and the previous result.
    void book(AttemptResult result);
    // As the device search leaves it: no failures and no previous result, so the first
    // time-out that follows is not counted.
    void restart_failure_count();
    // Carries on from an earlier count and previous result.
    void preset(int failed_attempts, std::optional<AttemptResult> previous);
    // Fixes a network line's attempt window by hand, in milliseconds; 0 leaves it to what the
    // replies teach. A local line keeps its window whatever is set.
    void fix_network_window(int milliseconds) { network_window_ms_ = milliseconds; }
    // The time the next attempt may take, in seconds.
    double attempt_window_seconds() const;

    // The three steps of a pass, in the order a pass takes them.
    bool send_next_byte(); // true when it sent one
    bool take_byte();           // true when the reply is complete
    bool attempt_time_is_up();  // takes the time of this check
    void start_attempt_clock(); // the attempt's time starts now

    const SerialPort& port() const { return port_; }
    const Clock& clock() const { return clock_; }
    const uint8_t* reply() const { return received_; }
    int reply_length() const { return received_count_; }
    uint8_t reply_byte(int index) const { return received_[index]; }
    int failed_attempts() const { return failed_attempts_; }
    std::optional<AttemptResult> previous_result() const { return previous_; }
    int32_t attempt_started() const { return attempt_start_; }
    int32_t last_time_check() const { return last_check_; }

  private:
    static constexpr uint8_t FRAME_END_MARK = 0xFF; // ends the frame in memory; never sent
    static constexpr int PREAMBLE_LENGTH = 2;       // FE FE before a reply's E0

    bool reply_complete() const;
    // Waits, pass by pass, for a network line to be up; false when it was not within its wait.
    bool wait_for_line();
    // Tells the observer of a network line's connections that came and went since last time.
    void notice_line();
    bool take_one_byte();
    // A network line's block, up to the end of the reply.
    bool take_block();
    int bytes_missing() const;
    // Whether an attempt that has run for this many ticks has run out of its window.
    bool time_is_up(int32_t elapsed_ticks) const;

    SerialPort& port_;
    LinkObserver& observer_;
    const Clock& clock_;
    Idle& idle_;
    uint8_t outgoing_[FRAME_BUFFER_SIZE] = {FRAME_END_MARK};
    int sent_count_ = 0;                       // index in outgoing_ of the next byte to send
    uint8_t received_[FRAME_BUFFER_SIZE] = {}; // the bytes received since the last preamble
    int received_count_ = 0;
    WantedReply wanted_;
    int32_t attempt_start_ = 0;                // tick count at the start of the attempt
    double attempt_seconds_ = ATTEMPT_SECONDS; // the window of the attempt under way
    int32_t attempt_due_tick_ = 0; // the tick count at which its time check first says "up"
    int network_window_ms_ = 0;    // fixed by hand; 0: learnt
    ReplyWindow reply_window_;
    double frame_sent_at_ = 0.0; // monotonic seconds, when the frame's last byte went
    bool retrying_ = false;      // an attempt after a time-out: its reply's delay is no measure
    unsigned connections_seen_ = 0;
    bool line_up_ = false; // as last told
    int32_t last_check_ = 0;       // tick count at the latest time check
    int failed_attempts_ = 0;
    std::optional<AttemptResult> previous_; // none just after the search's restart
};

} // namespace telvyra
