// Loopback addresses and ports for the peers, and the checks on a peer just started.
#include "loopback.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace telvyra::peers {

sockaddr_in loopback_address(uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    return a;
}

// Binding to port 0 lets the kernel choose a free port, which getsockname then reads back; 0 is
// returned if either call fails. Closing the socket gives the port up again, so another process
// may take it before the caller does.
uint16_t free_loopback_port() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = loopback_address(0);
    socklen_t length = sizeof a;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length) != 0)
        a.sin_port = 0;
    close(fd);
    return ntohs(a.sin_port);
}

bool listening(uint16_t port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in a = loopback_address(port);
    const bool connected = connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
    close(fd);
    return connected;
}

// True just once per child: the call that sees the end also reaps it, and a later call gets -1
// from waitpid and returns false.
bool exited(pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == pid;
}

} // namespace telvyra::peers
