// Reading device names: the prefix chooses the transport, the rest is a path or HOST:PORT.
#include "line/device_name.h"

namespace telvyra {

namespace {

// Sorts a device name into a local path or a network endpoint and reports the first fault met as
// an enum value. parse_device_name() clears the result, tries the prefix table and hands the rest
// of a matching name to parse_endpoint(), which splits host from port and leaves the digits to
// parse_port(). A name with no known prefix is a path, checked for its length alone. After an
// error the result may be partly filled, so it is to be used only on DeviceNameError::none.
struct Prefix {
    std::string_view text;
    DeviceKind kind;
};

// The comparison is exact in case and includes the colon, so "TCP:host:4000" is taken for a path.
constexpr Prefix NETWORK_PREFIXES[] = {
    {"tcp:", DeviceKind::tcp},
    {"rfc2217:", DeviceKind::rfc2217},
};

struct ErrorText {
    DeviceNameError error;
    const char* text;
};

// Searched by value, so the order is free, but a new error without an entry here would show an
// empty text.
constexpr ErrorText ERROR_TEXTS[] = {
    {DeviceNameError::none, ""},
    {DeviceNameError::empty, "no device named"},
    {DeviceNameError::path_too_long, "device name is too long"},
    {DeviceNameError::missing_host, "no host: use tcp:HOST:PORT or rfc2217:HOST:PORT"},
    {DeviceNameError::missing_port, "no port: use tcp:HOST:PORT or rfc2217:HOST:PORT"},
    {DeviceNameError::bad_port, "the port must be a number from 1 to 65535"},
    {DeviceNameError::host_too_long, "host name longer than 253 characters"},
    {DeviceNameError::unbracketed_ipv6, "an IPv6 address goes in brackets: [ADDRESS]:PORT"},
    {DeviceNameError::bad_brackets, "unbalanced brackets around the host"},
};

DeviceNameError parse_port(std::string_view text, uint16_t& port) {
    if (text.empty()) return DeviceNameError::missing_port;
    // Five digits reach 99999 at most, so value cannot overflow. Leading zeros count: "00080" is
    // 80, "000080" is refused.
    if (text.size() > 5) return DeviceNameError::bad_port;
    unsigned value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return DeviceNameError::bad_port;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value == 0 || value > 65535) return DeviceNameError::bad_port;
    // The caller's port is written only once the number has passed.
    port = static_cast<uint16_t>(value);
    return DeviceNameError::none;
}

// HOST:PORT, with HOST a name, an IPv4 address or an IPv6 address in brackets.
DeviceNameError parse_endpoint(std::string_view text, DeviceName& name) {
    std::string_view host, port;
    // Brackets keep the address's own colons apart from the port's: "[::1]:4000" gives host "::1"
    // and port "4000".
    if (!text.empty() && text.front() == '[') {
        const std::size_t close = text.find(']');
        if (close == std::string_view::npos) return DeviceNameError::bad_brackets;
        host = text.substr(1, close - 1);
        // A second opening bracket makes no address; the name would only fail later, unclearly.
        if (host.find('[') != std::string_view::npos) return DeviceNameError::bad_brackets;
        const std::string_view rest = text.substr(close + 1);
        if (rest.empty()) return DeviceNameError::missing_port;
        if (rest.front() != ':') return DeviceNameError::bad_brackets;
        port = rest.substr(1);
    } else {
        // Splitting at the last colon leaves any others in host, so "::1:4000" is told as an IPv6
        // address without brackets.
        const std::size_t colon = text.rfind(':');
        if (colon == std::string_view::npos) {
            // A stray closing bracket is named first, since "host]" has a worse fault than its
            // absent port.
            if (text.find(']') != std::string_view::npos) return DeviceNameError::bad_brackets;
            return text.empty() ? DeviceNameError::missing_host : DeviceNameError::missing_port;
        }
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
        if (host.find(':') != std::string_view::npos) return DeviceNameError::unbracketed_ipv6;
        if (host.find_first_of("[]") != std::string_view::npos)
            return DeviceNameError::bad_brackets;
    }
    // Catches ":4000" and "[]:4000" alike, before the port is looked at.
    if (host.empty()) return DeviceNameError::missing_host;
    if (host.size() > DEVICE_HOST_MAX) return DeviceNameError::host_too_long;
    if (const DeviceNameError e = parse_port(port, name.port); e != DeviceNameError::none) return e;
    name.host = std::string(host);
    return DeviceNameError::none;
}

} // namespace

DeviceNameError parse_device_name(std::string_view text, DeviceName& name) {
    // Values from an earlier parse must not survive into this one, even when it fails.
    name = DeviceName{};
    if (text.empty()) return DeviceNameError::empty;
    for (const Prefix& prefix : NETWORK_PREFIXES) {
        // substr() cuts to the length there is, so a text shorter than the prefix simply differs.
        if (text.substr(0, prefix.text.size()) != prefix.text) continue;
        name.kind = prefix.kind;
        // A matched prefix is final: a bad endpoint is an error and is not tried as a path.
        return parse_endpoint(text.substr(prefix.text.size()), name);
    }
    if (text.size() > DEVICE_PATH_MAX) return DeviceNameError::path_too_long;
    name.path = std::string(text);
    return DeviceNameError::none;
}

const char* device_name_error_text(DeviceNameError error) {
    for (const ErrorText& entry : ERROR_TEXTS)
        if (entry.error == error) return entry.text;
    return "";
}

bool device_kind_is_network(DeviceKind kind) {
    // A kind added later counts as a network one unless this test changes.
    return kind != DeviceKind::tty;
}

} // namespace telvyra
