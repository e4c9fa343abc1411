// Reading the broker's URL, and the names a receiver gets under it.
#include "mqtt/mqtt_address.h"

#include <charconv>

namespace telvyra {

namespace {

constexpr std::string_view PLAIN = "mqtt://", SECURE = "mqtts://";
constexpr uint16_t PLAIN_PORT = 1883, SECURE_PORT = 8883;
// MQTT writes a string's length in two bytes, which sets this limit.
constexpr std::size_t MAX_ID = 65535;

// Indexed by the value of MqttUrlError, so the texts must stand in the order of its enumerators,
// with the empty one for none.
constexpr const char* ERROR_TEXTS[] = {
    "",
    "it must begin with mqtt:// or mqtts://",
    "a password does not go in the URL (use --mqtt-password-file or TELVYRA_MQTT_PASSWORD)",
    "the user name before '@' is empty",
    "no host is named",
    "the host name is not valid",
    "the port must be a number from 1 to 65535",
    "the prefix must be topic levels without '+', '#' or empty levels",
};

// Plain ASCII ranges, independent of the locale; the bytes of a UTF-8 letter outside ASCII do not
// pass.
bool name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '-' || c == '_';
}

bool host_char(char c) {
    return name_char(c) || c == '.';
}

// The whole text must be the number: 1883x stops early, and 0 and 70000 fall outside the range.
// The value is read as unsigned so that 70000 is seen before it is narrowed, and port is written
// on success alone.
bool read_port(std::string_view text, uint16_t& port) {
    unsigned value = 0;
    const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || stop != text.data() + text.size() || value < 1 ||
        value > 65535)
        return false;
    port = static_cast<uint16_t>(value);
    return true;
}

// The loop runs one step past the end, so the last level is checked like those before a slash.
// level is where the current level starts: in a//b the second slash stands at index 2, where level
// already is, so the prefix is refused. An empty prefix is refused too, which is why the caller
// tests for it first.
bool valid_prefix(std::string_view prefix) {
    std::size_t level = 0;
    for (std::size_t i = 0; i <= prefix.size(); ++i) {
        if (i == prefix.size() || prefix[i] == '/') {
            if (i == level) return false;
            level = i + 1;
            continue;
        }
        // Unsigned, or the bytes of UTF-8 letters could be negative and count as control
        // characters.
        const unsigned char c = static_cast<unsigned char>(prefix[i]);
        if (c == '+' || c == '#' || c < 0x20 || c == 0x7f) return false;
    }
    return true;
}

// HOST[:PORT], the host an IPv6 address in brackets or a name or IPv4 address.
MqttUrlError read_host_and_port(std::string_view text, MqttAddress& address) {
    std::string_view host = text, port;
    if (!text.empty() && text.front() == '[') {
        const std::size_t close = text.find(']');
        if (close == std::string_view::npos) return MqttUrlError::bad_host;
        // For [::1]:1884 the bracket closes at index 4, which leaves ::1 as the host and :1884 as
        // the rest.
        host = text.substr(1, close - 1);
        const std::string_view rest = text.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') return MqttUrlError::bad_host;
            port = rest.substr(1);
            if (!read_port(port, address.port)) return MqttUrlError::bad_port;
        }
        if (host.empty()) return MqttUrlError::no_host;
        for (char c : host)
            if (!(host_char(c) || c == ':')) return MqttUrlError::bad_host;
        address.host = host;
        return MqttUrlError::none;
    }
    // The first colon ends the host, so an IPv6 address needs its brackets: a bare ::1 leaves :1
    // as the port and gives bad_port.
    const std::size_t colon = text.find(':');
    if (colon != std::string_view::npos) {
        host = text.substr(0, colon);
        if (!read_port(text.substr(colon + 1), address.port)) return MqttUrlError::bad_port;
    }
    if (host.empty()) return MqttUrlError::no_host;
    for (char c : host)
        if (!host_char(c)) return MqttUrlError::bad_host;
    if (host.front() == '-' || host.front() == '.') return MqttUrlError::bad_host;
    address.host = host;
    return MqttUrlError::none;
}

// Works byte by byte, so the length stays the same and a two-byte UTF-8 letter becomes two
// underscores. Different names can end up equal: a.b and a_b both give a_b.
std::string made_safe(std::string_view text) {
    std::string safe(text);
    for (char& c : safe)
        if (!name_char(c)) c = '_';
    return safe;
}

} // namespace

MqttUrlError read_mqtt_url(std::string_view url, MqttAddress& address) {
    MqttAddress read;
    if (url.starts_with(SECURE)) {
        read.tls = true;
        url.remove_prefix(SECURE.size());
    } else if (url.starts_with(PLAIN)) {
        url.remove_prefix(PLAIN.size());
    } else {
        return MqttUrlError::no_scheme;
    }
    read.port = read.tls ? SECURE_PORT : PLAIN_PORT;
    const std::size_t slash = url.find('/');
    // Without a slash the position is npos, and substr then takes the whole text.
    std::string_view authority = url.substr(0, slash);
    if (slash != std::string_view::npos) {
        std::string_view prefix = url.substr(slash + 1);
        // One closing slash is forgiven; radio// still ends in an empty level and is refused.
        if (prefix.ends_with('/')) prefix.remove_suffix(1);
        if (!prefix.empty() && !valid_prefix(prefix)) return MqttUrlError::bad_prefix;
        read.prefix = prefix;
    }
    // The last @ divides, so a user name may hold one itself: me@home@shack is the user me@home on
    // the host shack. An @ in the prefix has been cut off already.
    const std::size_t at = authority.rfind('@');
    if (at != std::string_view::npos) {
        const std::string_view user = authority.substr(0, at);
        // Tested before the empty user, so :secret@shack is told as a password in the URL.
        if (user.find(':') != std::string_view::npos) return MqttUrlError::password_in_url;
        if (user.empty()) return MqttUrlError::empty_user;
        read.user = user;
        authority.remove_prefix(at + 1);
    }
    if (const MqttUrlError error = read_host_and_port(authority, read); error != MqttUrlError::none)
        return error;
    address = std::move(read);
    return MqttUrlError::none;
}

const char* mqtt_url_error_text(MqttUrlError error) {
    return ERROR_TEXTS[static_cast<int>(error)];
}

// A lone slash keeps its one character and becomes an underscore; an empty device gives an empty
// name.
std::string receiver_topic_name(std::string_view device) {
    while (device.size() > 1 && device.ends_with('/')) device.remove_suffix(1);
    const std::size_t slash = device.rfind('/');
    if (slash != std::string_view::npos && slash + 1 < device.size())
        device.remove_prefix(slash + 1);
    return made_safe(device);
}

std::string default_mqtt_prefix(std::string_view hostname, std::string_view device) {
    // The dots of a host name go as well: shack.lan and /dev/ttyUSB0 give
    // telvyra/shack_lan/ttyUSB0.
    return "telvyra/" + made_safe(hostname) + "/" + receiver_topic_name(device);
}

std::string default_mqtt_client_id(std::string_view hostname, std::string_view device) {
    return "telvyra-" + made_safe(hostname) + "-" + receiver_topic_name(device);
}

bool valid_mqtt_client_id(std::string_view id) {
    if (id.empty() || id.size() > MAX_ID) return false;
    // Bytes from 0x80 up are refused whether char is signed or not: as negative numbers they fail
    // the first test, as large ones the second. A space is refused too.
    for (char c : id)
        if (c <= 0x20 || c >= 0x7f) return false;
    return true;
}

} // namespace telvyra
