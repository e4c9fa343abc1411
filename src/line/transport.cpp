// Which transport carries the line of a device name.
#include "line/transport.h"

#include "line/transport_rfc2217.h"
#include "line/transport_tcp.h"
#include "line/transport_tty.h"

namespace telvyra {

std::unique_ptr<Transport> make_transport(const DeviceName& name) {
    switch (name.kind) {
    case DeviceKind::tty:
        return std::make_unique<TtyTransport>(name.path);
    case DeviceKind::tcp:
        return std::make_unique<TcpTransport>(name.host, name.port);
    case DeviceKind::rfc2217:
        return std::make_unique<Rfc2217Transport>(name.host, name.port);
    }
    return nullptr;
}

} // namespace telvyra
