// A real ser2net, started by a test or a benchmark on a free loopback port with a
// configuration file of its own, between the program and a serial device (the simulated
// receiver's pseudo-terminal): raw TCP, or telnet with RFC 2217 port control.
#pragma once
#include <netinet/in.h>
#include <sys/types.h>

#include <cstdint>
#include <string>

#include "loopback.h"

namespace telvyra::peers {

enum class Ser2netMode { raw, rfc2217 };

// ser2net's own pause after each byte from the serial port, to gather what follows before it
// sends (its "chardelay", on by default).
enum class CharDelay { on, off };

// TCP_NODELAY on the socket ser2net accepts (its accepter's "nodelay", off by default): with it
// off, Nagle holds what follows the first byte of a reply until that byte is acknowledged.
enum class NoDelay { off, on };

class Ser2net {
  public:
    // Serves device (a serial device path) on port of 127.0.0.1, a free one when port is 0;
    // its files go in dir.
    Ser2net(const std::string& directory, const std::string& device, Ser2netMode mode,
            uint16_t port = 0, CharDelay char_delay = CharDelay::on,
            NoDelay no_delay = NoDelay::off);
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
    bool start(const std::string& directory, const std::string& device, uint16_t port);

    Ser2netMode mode_;
    CharDelay char_delay_;
    NoDelay no_delay_;
    pid_t pid_ = -1;
    uint16_t port_ = 0;
};

} // namespace telvyra::peers
