// What the peers started for tests share: loopback addresses and ports, and whether a started
// peer still runs or already listens.
#pragma once
#include <netinet/in.h>
#include <sys/types.h>

#include <cstdint>

namespace telvyra::peers {

// 127.0.0.1:port.
sockaddr_in loopback_address(uint16_t port);
// A TCP port on 127.0.0.1 that nothing listens on right now.
uint16_t free_loopback_port();
// Whether something listens there: a connection is made, and closed at once.
bool listening(uint16_t port);
// Whether the child has ended (and is reaped), without waiting for it.
bool exited(pid_t pid);

} // namespace telvyra::peers
