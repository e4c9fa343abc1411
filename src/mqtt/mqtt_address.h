// Where the broker is and what this receiver is called there: the --mqtt URL
// (mqtt://[USER@]HOST[:PORT][/PREFIX], mqtts:// for TLS) read into its parts, and the topic
// prefix and client id a receiver gets when the URL and the options leave them out.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace telvyra {

struct MqttAddress {
    bool tls = false;
    std::string user;   // empty: no login
    std::string host;   // a name, an IPv4 address or an IPv6 address (without its brackets)
    uint16_t port = 0;  // 1883, or 8883 with TLS, when the URL names none
    std::string prefix; // empty: the receiver's default
};

enum class MqttUrlError {
    none,
    no_scheme,       // neither mqtt:// nor mqtts://
    password_in_url, // USER:PASSWORD@: a password never goes on the command line
    empty_user,
    no_host,
    bad_host,
    bad_port,
    bad_prefix, // an empty level, a wildcard (+ or #), a control character
};

MqttUrlError read_mqtt_url(std::string_view url, MqttAddress& address);
// Why the URL was refused, for the command line's mistake.
const char* mqtt_url_error_text(MqttUrlError error);

// The receiver's name in topics and client ids: the device's last path component, every
// character but letters, digits, '-' and '_' made '_' ("/dev/ttyUSB0" -> "ttyUSB0",
// "tcp:shack:4000" -> "tcp_shack_4000").
std::string receiver_topic_name(std::string_view device);
// telvyra/HOSTNAME/NAME and telvyra-HOSTNAME-NAME; the host name made safe the same way.
std::string default_mqtt_prefix(std::string_view hostname, std::string_view device);
std::string default_mqtt_client_id(std::string_view hostname, std::string_view device);

// A client id the broker takes: 1 to 65535 bytes, printable ASCII.
bool valid_mqtt_client_id(std::string_view id);

} // namespace telvyra
