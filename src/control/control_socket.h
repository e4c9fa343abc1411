// The control socket (--control-socket): each connection a client of the control hub, its bytes
// cut into request lines, its answers and (once subscribed) the event stream's lines sent back,
// and dropped once more than OUTPUT_MAX of them wait unread. The socket itself is the ground's
// UnixSocketServer.
#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "control/control_hub.h"
#include "host/unix_socket_server.h"

namespace telvyra {

class ControlSocket final : public StreamAcceptor {
  public:
    static constexpr int CLIENTS_MAX = 8;
    static constexpr std::size_t OUTPUT_MAX = 1024 * 1024;

    // It waits in the loop while it listens.
    ControlSocket(ControlHub& hub, PollClients& loop) : hub_(hub), server_(*this, loop) {}

    // reason: why, when it is not listening.
    ListenResult listen(const std::string& path, const std::string& group, std::string& reason);
    int clients() const { return server_.clients(); }

    std::unique_ptr<StreamHandler> accepted(StreamConnection& connection, unsigned serial) override;

  private:
    ControlHub& hub_;
    UnixSocketServer server_;
};

} // namespace telvyra
