// The notification socket: an unbound datagram socket that sends each message to the manager's
// address. The variables are left in the environment, as children are none of the manager's.
#include "host/service_socket.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>

namespace telvyra {

namespace {

// A whole positive number, nothing else in the text; 0 when it is none.
unsigned long long number_in(const char* text) {
    if (text == nullptr) return 0;
    const char* end = text + std::strlen(text);
    unsigned long long value = 0;
    const auto [stop, error] = std::from_chars(text, end, value);
    return error == std::errc() && stop == end ? value : 0;
}

// The watchdog is this process's when WATCHDOG_PID is unset or names it.
double watchdog_from_environment() {
    const unsigned long long usec = number_in(std::getenv("WATCHDOG_USEC"));
    if (usec == 0) return 0.0;
    const char* pid = std::getenv("WATCHDOG_PID");
    if (pid != nullptr && number_in(pid) != static_cast<unsigned long long>(getpid())) return 0.0;
    return static_cast<double>(usec) / 1e6;
}

} // namespace

std::unique_ptr<ServiceSocket> ServiceSocket::from_environment() {
    const char* name = std::getenv("NOTIFY_SOCKET");
    if (name == nullptr || (name[0] != '/' && name[0] != '@')) return nullptr;
    std::string address = name;
    if (address.size() < 2 || address.size() >= sizeof(sockaddr_un{}.sun_path)) return nullptr;
    if (address[0] == '@') address[0] = '\0';
    const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return nullptr;
    return std::unique_ptr<ServiceSocket>(
        new ServiceSocket(fd, std::move(address), watchdog_from_environment()));
}

ServiceSocket::ServiceSocket(int fd, std::string address, double watchdog_seconds)
    : fd_(fd), address_(std::move(address)), watchdog_seconds_(watchdog_seconds) {}

ServiceSocket::~ServiceSocket() {
    close(fd_);
}

bool ServiceSocket::send(std::string_view message) {
    sockaddr_un to{};
    to.sun_family = AF_UNIX;
    std::memcpy(to.sun_path, address_.data(), address_.size());
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + address_.size() +
                                               (address_[0] == '\0' ? 0 : 1));
    for (;;) {
        const ssize_t sent = sendto(fd_, message.data(), message.size(), MSG_NOSIGNAL,
                                    reinterpret_cast<const sockaddr*>(&to), length);
        if (sent >= 0) return true;
        if (errno != EINTR) return false;
    }
}

} // namespace telvyra
