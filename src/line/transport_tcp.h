// A raw TCP byte stream as the line (ser2net's raw mode, socat, an Ethernet-serial box): the
// host looked up and connected to without blocking, address after address, with TCP_NODELAY
// and keep-alive set. A protocol on top of the stream (telnet) overrides the hooks.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "line/name_lookup.h"
#include "line/outgoing_bytes.h"
#include "line/transport.h"

namespace telvyra {

enum class ConnectState {
    idle,
    looking_up, // the host's addresses are being looked up
    connecting, // a connect() to one of them is under way
    connected,
};

class TcpTransport : public Transport {
  public:
    TcpTransport(std::string host, uint16_t port) : host_(std::move(host)), port_(port) {}
    ~TcpTransport() override { close(); }

    void open(const LineSettings& settings) override;
    void apply(const LineSettings& settings) override { settings_ = settings; }
    int descriptor() const override { return fd_; }
    short poll_events() const override;
    std::size_t service(short revents, uint8_t* into, std::size_t room) override;
    void send(const uint8_t* bytes, std::size_t count) override;
    bool backlogged() const override { return !out_.empty(); }
    double round_trip_seconds() const override;
    void close() override;

  protected:
    // The connection is made: a raw stream is open at once.
    virtual void on_connected();
    // Bytes from the network; the data among them goes to into (at most room); returns how many.
    virtual std::size_t on_received(const uint8_t* bytes, std::size_t count, uint8_t* into,
                                    std::size_t room);
    // Data to the network, as the protocol frames it.
    virtual void on_send(const uint8_t* bytes, std::size_t count) { write_raw(bytes, count); }
    // Every pass while connected, for the protocol's time limits.
    virtual void on_pass() {}

    void write_raw(const uint8_t* bytes, std::size_t count);
    const LineSettings& settings() const { return settings_; }

  private:
    void try_addresses();
    void connected();
    void give_up_address(int error);
    void receive(short revents, uint8_t* into, std::size_t room, std::size_t& taken);
    void close_socket();

    std::string host_;
    uint16_t port_;
    LineSettings settings_;
    ConnectState connect_ = ConnectState::idle;
    NameLookup lookup_;
    const addrinfo* next_address_ = nullptr;
    int last_error_ = 0;
    double attempt_started_ = 0.0; // monotonic seconds
    int fd_ = -1;
    OutgoingBytes out_{true};
};

} // namespace telvyra
