// The telnet side of an RFC 2217 line, as a pure state machine: bytes from the network in,
// serial data and the answers to send out. It offers binary transmission, suppress-go-ahead
// and the COM-PORT-OPTION, refuses every other option, sets the far port to the line's rate,
// 8 data bits, no parity, 1 stop bit and no flow control, and checks the far port's answers.
// Escapes (IAC) are doubled both ways; line-state and modem-state notices are read and ignored.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace telvyra {

enum class NegotiationState {
    negotiating, // the far port's settings are not all confirmed yet
    ready,       // the far port runs as asked: serial data may flow
    failed,      // failure() says why
};

class TelnetSession {
  public:
    using Bytes = std::vector<uint8_t>;

    // The offers that open the session, to send first.
    void start(long baud, bool dtr, bool rts, Bytes& out);
    // Bytes from the network: serial data is appended to data, answers to out.
    void receive(const uint8_t* bytes, std::size_t count, Bytes& data, Bytes& out);
    // Serial data for the network: IAC doubled (and CR NUL in place of CR until binary
    // transmission is agreed).
    void escape(const uint8_t* bytes, std::size_t count, Bytes& out) const;

    NegotiationState state() const { return state_; }
    const std::string& failure() const { return failure_; }

  private:
    enum class Reading { data, command, option, sub, sub_command };
    enum class Agreement : uint8_t { no, asked, yes };

    void on_command(uint8_t command, Bytes& out);
    void on_option(uint8_t verb, uint8_t option, Bytes& out);
    void on_sub_end();
    void on_port_answer(uint8_t answer, const Bytes& value);
    void send_port_settings(Bytes& out);
    void fail(std::string reason);

    NegotiationState state_ = NegotiationState::negotiating;
    std::string failure_;
    Reading reading_ = Reading::data;
    uint8_t verb_ = 0;
    Bytes sub_;
    bool sub_overflow_ = false;
    bool after_cr_ = false;
    Agreement ours_[256] = {};   // options this side performs (WILL / DO from the far side)
    Agreement theirs_[256] = {}; // options the far side performs (DO / WILL from us)
    long baud_ = 9600;
    bool dtr_ = false, rts_ = false;
    bool settings_sent_ = false;
    unsigned confirmed_ = 0; // one bit per port setting the far side has confirmed
};

} // namespace telvyra
