// The link to the receiver: one exchange attempt at a time over the serial port, the frames
// going out and coming in, and the failure count that says when the link has failed.
#pragma once
#include <cstdint>
#include <optional>

#include "link/link_observer.h"
#include "link/serial_port.h"

namespace telvyra {

// How one attempt ended.
enum class AttemptResult { reply, timed_out };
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
    // An attempt runs out once more than this has passed on the tick count. On a network line
    // the connection's measured round trip comes on top, unless a window is fixed by hand.
    static constexpr double ATTEMPT_SECONDS = 0.2;

    Link(SerialPort& port, LinkObserver& observer);
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    // The frame the next attempts send (at most FRAME_BUFFER_SIZE - 1 bytes), and the reply it
    // wants.
    void load_frame(const uint8_t* frame, int length, const WantedReply& reply);

    // One attempt: sends the frame a byte a pass and collects the reply, until a complete reply
    // has arrived or the attempt's time has run out. Not booked in the failure count.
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
    // Fixes a network line's attempt window by hand, in milliseconds; 0 leaves it to the
    // measured round trip. A local line keeps its window whatever is set.
    void fix_network_window(int milliseconds) { network_window_ms_ = milliseconds; }
    // The time the next attempt may take, in seconds.
    double attempt_window_seconds() const;

    // The three steps of a pass, in the order a pass takes them.
    bool send_next_byte(); // true when it sent one
    bool take_byte();           // true when the reply is complete
    bool attempt_time_is_up();  // takes the time of this check
    void start_attempt_clock(); // the attempt's time starts now

    const SerialPort& port() const { return port_; }
    const uint8_t* reply() const { return received_; }
    int reply_length() const { return received_count_; }
    uint8_t reply_byte(int index) const { return received_[index]; }
    int failed_attempts() const { return failed_attempts_; }
    std::optional<AttemptResult> previous_result() const { return previous_; }
    int32_t attempt_started() const { return attempt_start_; }
    int32_t last_time_check() const { return last_check_; }

  private:
    static constexpr uint8_t FRAME_END_MARK = 0xFF; // ends the frame in memory; never sent

    bool reply_complete() const;
    // Whether an attempt that has run for this many ticks has run out of its window.
    bool time_is_up(int32_t elapsed_ticks) const;

    SerialPort& port_;
    LinkObserver& observer_;
    uint8_t outgoing_[FRAME_BUFFER_SIZE] = {FRAME_END_MARK};
    int sent_count_ = 0;                       // index in outgoing_ of the next byte to send
    uint8_t received_[FRAME_BUFFER_SIZE] = {}; // the bytes received since the last preamble
    int received_count_ = 0;
    WantedReply wanted_;
    int32_t attempt_start_ = 0;                // tick count at the start of the attempt
    double attempt_seconds_ = ATTEMPT_SECONDS; // the window of the attempt under way
    int32_t attempt_due_tick_ = 0; // the tick count at which its time check first says "up"
    int network_window_ms_ = 0;    // fixed by hand; 0: measured
    int32_t last_check_ = 0;       // tick count at the latest time check
    int failed_attempts_ = 0;
    std::optional<AttemptResult> previous_; // none just after the search's restart
};

} // namespace telvyra
