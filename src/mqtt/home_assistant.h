// The receiver as a Home Assistant device, through its MQTT discovery: one retained
// configuration under homeassistant/COMPONENT/NODE/OBJECT/config per entity, each entity fed
// from PREFIX/state and sending its requests to PREFIX/set; and the empty configurations that
// remove them again.
#pragma once
#include <string>
#include <vector>

#include "mqtt/mqtt_message.h"
#include "mqtt/mqtt_settings.h"

namespace telvyra {

struct DiscoveryDevice {
    std::string node_id; // letters, digits, '-' and '_' only: the client id made safe
    std::string name;    // as Home Assistant shows the device
    std::string version;
};

std::vector<MqttMessage> discovery_configs(const DiscoveryDevice& device, const MqttTopics& topics);
// The same topics with empty retained payloads.
std::vector<MqttMessage> discovery_removals(const DiscoveryDevice& device, const MqttTopics& topics);

} // namespace telvyra
