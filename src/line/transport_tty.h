// A local serial device as the line: opened exclusively (TIOCEXCL and flock), raw, without
// becoming the controlling terminal and without blocking; a device that a live UUCP lock
// names as another program's is left alone, and while the device is open our own UUCP lock
// says so to the others.
#pragma once
#include <string>

#include "line/outgoing_bytes.h"
#include "line/transport.h"
#include "line/uucp_lock.h"

namespace telvyra {

class TtyTransport final : public Transport {
  public:
    explicit TtyTransport(std::string path, std::string lock_directory = uucp_lock_directory())
        : path_(std::move(path)), lock_directory_(std::move(lock_directory)) {}
    ~TtyTransport() override { close(); }

    void open(const LineSettings& settings) override;
    void apply(const LineSettings& settings) override;
    int descriptor() const override { return fd_; }
    short poll_events() const override;
    std::size_t service(short revents, uint8_t* into, std::size_t room) override;
    void send(const uint8_t* bytes, std::size_t count) override;
    bool backlogged() const override { return !out_.empty(); }
    double round_trip_seconds() const override { return 0.0; }
    void close() override;

  private:
    void open_failed(const std::string& reason, bool missing);
    void lost();
    bool apply_settings();

    std::string path_;
    std::string lock_directory_;
    int fd_ = -1;
    UucpLock lock_; // held while fd_ is open
    bool went_away_ = false; // it was open and vanished; stays the reason while it is missing
    LineSettings settings_;
    OutgoingBytes out_{false};
};

} // namespace telvyra
