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

class Link {
  public:
    static constexpr int FRAME_BUFFER_SIZE = 256;
    // Failed attempts since the last success at which the link counts as failed.
    static constexpr int FAILURE_LIMIT = 5;
    // The length of an acknowledgement (E0 80 FB FD): a refusal cannot end a shorter reply.
    static constexpr int ACK_LENGTH = 4;
    // An attempt runs out once more than this has passed on the tick count.
    static constexpr double ATTEMPT_SECONDS = 0.2;

    Link(SerialPort& port, LinkObserver& observer);
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    // The frame the next attempts send (at most FRAME_BUFFER_SIZE - 1 bytes), and the length of
    // a complete reply to it, E0 through FD.
    void load_frame(const uint8_t* frame, int length, int reply_length);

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

    // The three steps of a pass, in the order a pass takes them.
    void send_next_byte();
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

    SerialPort& port_;
    LinkObserver& observer_;
    uint8_t outgoing_[FRAME_BUFFER_SIZE] = {FRAME_END_MARK};
    int sent_count_ = 0;                       // index in outgoing_ of the next byte to send
    uint8_t received_[FRAME_BUFFER_SIZE] = {}; // the bytes received since the last preamble
    int received_count_ = 0;
    int expected_length_ = 0;
    int32_t attempt_start_ = 0; // tick count at the start of the attempt
    int32_t last_check_ = 0;    // tick count at the latest time check
    int failed_attempts_ = 0;
    std::optional<AttemptResult> previous_; // none just after the search's restart
};

} // namespace telvyra
