// Telnet with RFC 2217 port control as the line (ser2net's telnet(rfc2217) mode, many
// Ethernet-serial boxes): a TCP stream whose far port is set up by the telnet session before
// the line counts as open.
#pragma once
#include "line/telnet_session.h"
#include "line/transport_tcp.h"

namespace telvyra {

class Rfc2217Transport final : public TcpTransport {
  public:
    using TcpTransport::TcpTransport;

  protected:
    void on_connected() override;
    std::size_t on_received(const uint8_t* bytes, std::size_t count, uint8_t* into,
                            std::size_t room) override;
    void on_send(const uint8_t* bytes, std::size_t count) override;
    void on_pass() override;

  private:
    void settle();

    TelnetSession session_;
    double negotiation_started_ = 0.0; // monotonic seconds
    TelnetSession::Bytes data_, out_;
};

} // namespace telvyra
