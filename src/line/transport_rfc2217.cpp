// The RFC 2217 line: the telnet session between the TCP stream and the serial data, and the
// time the far side has to confirm the port settings.
#include "line/transport_rfc2217.h"

#include <cstring>

#include "host/clock.h"

namespace telvyra {

namespace {
constexpr double NEGOTIATION_SECONDS = 3.0;
constexpr const char* NEGOTIATING = "setting up the far port (RFC 2217)";
constexpr const char* NO_ANSWER = "no answer to the RFC 2217 port settings";
} // namespace

void Rfc2217Transport::on_connected() {
    session_ = TelnetSession{};
    negotiation_started_ = monotonic_seconds();
    out_.clear();
    session_.start(settings().baud, settings().dtr, settings().rts, out_);
    if (state() != TransportState::failed || reason().empty()) set_reason(NEGOTIATING);
    write_raw(out_.data(), out_.size());
}

std::size_t Rfc2217Transport::on_received(const uint8_t* bytes, std::size_t count, uint8_t* into,
                                          std::size_t room) {
    data_.clear();
    out_.clear();
    session_.receive(bytes, count, data_, out_);
    if (!out_.empty()) write_raw(out_.data(), out_.size());
    settle();
    // The escapes make the data shorter than the bytes read, which were at most room.
    const std::size_t n = data_.size() < room ? data_.size() : room;
    if (n > 0) std::memcpy(into, data_.data(), n);
    return n;
}

void Rfc2217Transport::on_send(const uint8_t* bytes, std::size_t count) {
    out_.clear();
    session_.escape(bytes, count, out_);
    write_raw(out_.data(), out_.size());
}

void Rfc2217Transport::on_pass() {
    if (session_.state() == NegotiationState::negotiating &&
        monotonic_seconds() - negotiation_started_ > NEGOTIATION_SECONDS) {
        close();
        fail(NO_ANSWER);
    }
}

void Rfc2217Transport::settle() {
    if (state() == TransportState::failed) return; // the write above lost the connection
    switch (session_.state()) {
    case NegotiationState::negotiating:
        break;
    case NegotiationState::ready:
        if (state() != TransportState::open) {
            set_reason("");
            set_state(TransportState::open);
        }
        break;
    case NegotiationState::failed:
        close();
        fail(session_.failure());
        break;
    }
}

} // namespace telvyra
