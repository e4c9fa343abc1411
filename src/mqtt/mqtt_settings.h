// What the connection to the broker is made with, once the receiver's line is known: the
// address with its prefix filled in, the client id, the TLS authority and the password.
#pragma once
#include <optional>
#include <string>

#include "mqtt/mqtt_address.h"

namespace telvyra {

struct MqttSettings {
    MqttAddress address; // its prefix never empty here
    std::string client_id;
    std::string ca_file; // with TLS: the authority to trust; empty: the system's
    std::optional<std::string> password;
    bool read_only = false; // subscribes to nothing: no commands are taken
    // The receiver's presence on PREFIX/status (the will, "online", "offline"); a connection
    // that only tidies up (--mqtt-forget) leaves it alone.
    bool presence = true;
};

// The topics under a prefix.
struct MqttTopics {
    std::string status, state, set, result, event_prefix; // event_prefix ends in '/'
    explicit MqttTopics(const std::string& prefix)
        : status(prefix + "/status"), state(prefix + "/state"), set(prefix + "/set"),
          result(prefix + "/result"), event_prefix(prefix + "/event/") {}
};

} // namespace telvyra
