// One message to or from the broker, as plain values.
#pragma once
#include <string>

namespace telvyra {

struct MqttMessage {
    std::string topic, payload;
    int qos = 0;
    bool retain = false;
};

} // namespace telvyra
