// The name of the device behind a COM port: a path to a local serial device, tcp:HOST:PORT for
// a raw TCP byte stream, or rfc2217:HOST:PORT for telnet with RFC 2217 port control.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace telvyra {

enum class DeviceKind { tty, tcp, rfc2217 };

// Why a name cannot be used; each has one text (device_name_error_text).
enum class DeviceNameError {
    none,
    empty,
    path_too_long,
    missing_host,
    missing_port,
    bad_port,
    host_too_long,
    unbracketed_ipv6,
    bad_brackets,
};

struct DeviceName {
    DeviceKind kind = DeviceKind::tty;
    std::string path; // Tty: the path as given
    std::string host; // Tcp, Rfc2217: a name or an address, without brackets
    uint16_t port = 0;
};

// The longest path and the longest host name taken. A host name beyond 253 characters is no
// DNS name; a longer path than this is not opened, since a cut-off name could open another device.
constexpr std::size_t DEVICE_PATH_MAX = 255;
constexpr std::size_t DEVICE_HOST_MAX = 253;

// Reads text into name; returns DeviceNameError::none when it is usable.
DeviceNameError parse_device_name(std::string_view text, DeviceName& name);
// Such as "no port: use tcp:HOST:PORT"; "" for None.
const char* device_name_error_text(DeviceNameError error);
// True for tcp: and rfc2217: names, whose line crosses a network.
bool device_kind_is_network(DeviceKind kind);

} // namespace telvyra
