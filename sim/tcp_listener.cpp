// Listening, accepting the one client, and refusing the others.
#include "tcp_listener.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace telvyra::sim {

namespace {

constexpr const char* BUSY = "telvyra-sim: busy: another client is connected (one at a time)\r\n";

std::string describe(const sockaddr* address) {
    char host[INET6_ADDRSTRLEN] = "?";
    uint16_t port = 0;
    if (address->sa_family == AF_INET6) {
        const auto* a = reinterpret_cast<const sockaddr_in6*>(address);
        inet_ntop(AF_INET6, &a->sin6_addr, host, sizeof host);
        port = ntohs(a->sin6_port);
        return "[" + std::string(host) + "]:" + std::to_string(port);
    }
    const auto* a = reinterpret_cast<const sockaddr_in*>(address);
    inet_ntop(AF_INET, &a->sin_addr, host, sizeof host);
    port = ntohs(a->sin_port);
    return std::string(host) + ":" + std::to_string(port);
}

} // namespace

TcpListener::~TcpListener() {
    drop_client();
    if (listener_ >= 0) close(listener_);
}

bool TcpListener::start(const std::string& host, long port, std::string& error) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (const int e = getaddrinfo(host.c_str(), service.c_str(), &hints, &found); e != 0) {
        error = "--listen " + host + ": " + gai_strerror(e);
        return false;
    }
    int last_error = 0;
    // A name may resolve to several addresses; they are tried in order until one listens. If none
    // does, the reason reported is that of the last failure.
    for (const addrinfo* a = found; a != nullptr && listener_ < 0; a = a->ai_next) {
        const int fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            last_error = errno;
            continue;
        }
        const int yes = 1;
        // Lets a restarted simulator bind its port again while old connections are still in
        // TIME_WAIT.
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        if (bind(fd, a->ai_addr, a->ai_addrlen) != 0 || listen(fd, 4) != 0) {
            // Saved before close, which may change errno.
            last_error = errno;
            close(fd);
            continue;
        }
        listener_ = fd;
    }
    freeaddrinfo(found);
    if (listener_ < 0) {
        error = "--listen " + host + ":" + service + ": " + std::strerror(last_error);
        return false;
    }
    sockaddr_storage bound{};
    socklen_t length = sizeof bound;
    // With port 0 the system has chosen the number, so the name is built from the bound address
    // and not from the arguments.
    getsockname(listener_, reinterpret_cast<sockaddr*>(&bound), &length);
    device_name_ = "tcp:" + describe(reinterpret_cast<const sockaddr*>(&bound));
    return true;
}

bool TcpListener::accept_waiting() {
    bool new_client = false;
    // Drains the queue; the listener is non-blocking, so accept4 fails once nobody waits. If two
    // connections wait while there is no client, the first is kept and the second is refused in
    // the same call.
    for (;;) {
        sockaddr_storage peer{};
        socklen_t length = sizeof peer;
        const int fd = accept4(listener_, reinterpret_cast<sockaddr*>(&peer), &length,
                               SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return new_client;
        if (client_ >= 0) {
            // The socket is non-blocking, so a stalled peer can't hold up the simulator, and
            // MSG_NOSIGNAL turns a vanished one into an error instead of SIGPIPE.
            const ssize_t sent = send(fd, BUSY, std::strlen(BUSY), MSG_NOSIGNAL);
            (void)sent; // a client that cannot take the message is refused all the same
            close(fd);
            std::fprintf(stderr, "telvyra-sim: refused %s: another client is connected\n",
                         describe(reinterpret_cast<const sockaddr*>(&peer)).c_str());
            continue;
        }
        // The bytes leave at the line's pace, each at once, as from a UART.
        const int yes = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        client_ = fd;
        new_client = true;
    }
}

void TcpListener::drop_client() {
    if (client_ >= 0) close(client_);
    // The -1 makes a repeated call harmless and lets accept_waiting take the next client.
    client_ = -1;
}

} // namespace telvyra::sim
