// A real ser2net, started by a test on a free loopback port with a configuration file of its
// own, between the program and the simulated receiver's pseudo-terminal: raw TCP, or telnet
// with RFC 2217 port control.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <string>

#include "harness.h"

namespace telvyra::e2e {

enum class Ser2netMode { Raw, Rfc2217 };

// A TCP port on 127.0.0.1 that nothing listens on right now.
uint16_t free_loopback_port();

class Ser2net {
  public:
    // Serves device (a serial device path) on port of 127.0.0.1, a free one when port is 0;
    // its files go in dir.
    Ser2net(const ScratchDirectory& dir, const std::string& device, Ser2netMode mode,
            uint16_t port = 0);
    ~Ser2net();
    Ser2net(const Ser2net&) = delete;
    Ser2net& operator=(const Ser2net&) = delete;

    // True once it listens.
    bool started() const { return port_ != 0; }
    // The program's name for it: "tcp:127.0.0.1:PORT" or "rfc2217:127.0.0.1:PORT".
    std::string device_name() const;
    uint16_t port() const { return port_; }
    void stop();

  private:
    bool start(const ScratchDirectory& dir, const std::string& device, uint16_t port);

    Ser2netMode mode_;
    pid_t pid_ = -1;
    uint16_t port_ = 0;
};

} // namespace telvyra::e2e
