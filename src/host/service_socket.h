// The service manager's notification socket (systemd's NOTIFY_SOCKET), spoken without
// libsystemd: one datagram of "NAME=value" lines a message, sent without waiting. Built only
// when the manager named a socket; its watchdog interval when it asked this process for one.
#pragma once
#include <memory>
#include <string>
#include <string_view>

namespace telvyra {

class ServiceSocket {
  public:
    // From NOTIFY_SOCKET (a path, or "@name" in the abstract namespace), WATCHDOG_USEC and
    // WATCHDOG_PID; none when NOTIFY_SOCKET is unset or cannot be used.
    static std::unique_ptr<ServiceSocket> from_environment();
    ~ServiceSocket();
    ServiceSocket(const ServiceSocket&) = delete;
    ServiceSocket& operator=(const ServiceSocket&) = delete;

    // False when the message could not be handed over (a manager gone, a full queue): it is
    // not kept, the next one tells the newer state.
    bool send(std::string_view message);
    // Seconds within which the manager wants a watchdog ping; 0: it wants none.
    double watchdog_seconds() const { return watchdog_seconds_; }

  private:
    ServiceSocket(int fd, std::string address, double watchdog_seconds);

    int fd_;
    std::string address_; // the sockaddr_un's path, a leading NUL for the abstract namespace
    double watchdog_seconds_;
};

} // namespace telvyra
