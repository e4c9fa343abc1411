// The one interface behind which each way of carrying the serial line sits: a local serial
// device (transport_tty), a raw TCP stream (transport_tcp) or telnet with RFC 2217 port control
// (transport_rfc2217). A transport never blocks; the wait loop drives it from its passes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "line/device_name.h"
#include "line/line_settings.h"

namespace telvyra {

enum class TransportState {
    closed,  // not opened yet, or closed
    opening, // a connection or its negotiation is under way
    open,    // bytes move
    failed,  // reason() says why; the owner closes it and opens it again later
};

class Transport {
  public:
    virtual ~Transport() = default;

    // Starts opening the line; the state then is Opening, Open or Failed.
    virtual void open(const LineSettings& settings) = 0;
    // New line settings while open (a line that refuses them fails).
    virtual void apply(const LineSettings& settings) = 0;
    // The descriptor to wait on and the poll() events wanted; -1 while there is none.
    virtual int descriptor() const = 0;
    virtual short poll_events() const = 0;
    // After a wait, with what poll() reported for descriptor() (0 for nothing): moves what can
    // move. Received data bytes go to into, at most room of them; returns how many.
    virtual std::size_t service(short revents, uint8_t* into, std::size_t room) = 0;
    // Hands bytes to the line in one write; what the system does not take at once waits.
    virtual void send(const uint8_t* bytes, std::size_t count) = 0;
    // True while bytes wait that the system has not taken yet.
    virtual bool backlogged() const = 0;
    // The measured round trip of a network line, in seconds; 0 for a local one.
    virtual double round_trip_seconds() const = 0;
    // Reads and drops the data that has arrived and not been read yet.
    virtual void drop_input() = 0;
    virtual void close() = 0;

    TransportState state() const { return state_; }
    // When the data of the last service() that took any arrived, in monotonic seconds, as a
    // network line's kernel stamped it; 0 when that is not known.
    double arrived_at() const { return arrived_at_; }
    // Why the line is not open: "Connection refused", "device went away", ...; "" while open.
    const std::string& reason() const { return reason_; }

  protected:
    void set_state(TransportState state) { state_ = state; }
    void set_reason(std::string reason) { reason_ = std::move(reason); }
    void set_arrived_at(double seconds) { arrived_at_ = seconds; }
    void fail(std::string reason) {
        state_ = TransportState::failed;
        reason_ = std::move(reason);
    }

  private:
    TransportState state_ = TransportState::closed;
    std::string reason_;
    double arrived_at_ = 0.0;
};

// The transport for a parsed device name.
std::unique_ptr<Transport> make_transport(const DeviceName& name);

} // namespace telvyra
