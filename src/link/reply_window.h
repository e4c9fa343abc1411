// How long an attempt on a network line waits for its reply: learnt from the replies' delays as
// TCP learns its retransmission time (a smoothed delay plus four times its variation), never
// less than the local line's window plus the connection's round trip as the kernel measures it,
// never more than 3 s. A new connection's first attempt waits 1 s; an attempt that runs out
// before anything is learnt doubles the wait for the next, up to the most.
#pragma once

namespace telvyra {

class ReplyWindow {
  public:
    static constexpr double LEAST_SECONDS = 0.2; // the local line's window
    static constexpr double MOST_SECONDS = 3.0;
    static constexpr double FIRST_SECONDS = 1.0;

    // A new connection: what was learnt of the last one no longer holds.
    void connection_opened();
    // A reply completed delay_seconds after its frame went out, within its attempt.
    void reply_came(double delay_seconds);
    // The attempt ran out without a reply.
    void attempt_timed_out();
    // The window of the next attempt; kernel_round_trip: the kernel's figure for the connection.
    double seconds(double kernel_round_trip) const;

    bool learnt() const { return learnt_; }

  private:
    bool learnt_ = false;
    double smoothed_ = 0.0, variation_ = 0.0; // seconds
    double backoff_ = 1.0; // doubled by each attempt that runs out before a reply has come
};

} // namespace telvyra
