// What the link tells the rest of the program while it works: the narrow interface through which
// the waiting passes are used (the spinner, the clock, the key capture) and through which the
// frames and failures can be followed. Every report has an empty default.
#pragma once
#include <cstdint>
#include <span>

namespace telvyra {

class LinkObserver {
  public:
    virtual ~LinkObserver() = default;

    // Once at the start of every pass of the wait loop, before the pass sends or receives.
    virtual void waiting_pass() {}
    // The last byte of an outgoing frame has been written to the UART.
    virtual void frame_sent(std::span<const uint8_t> /*frame*/) {}
    // A complete reply has been received: E0 through FD.
    virtual void reply_received(std::span<const uint8_t> /*reply*/) {}
    // An attempt ran its full time without a complete reply.
    virtual void attempt_timed_out() {}
    // The failure count has just reached its limit: the link has failed.
    virtual void link_failed() {}
    // A network line's connection is up (made, and its far port set up), or has closed, why.
    virtual void line_opened() {}
    virtual void line_closed(const char* /*reason*/) {}
};

} // namespace telvyra
