// The MQTT broker as the command line asked for it: the settings settled for the receiver's
// line (its prefix and client id, the password read at start), the connection and the front end
// over the event stream and the control hub, the discovery configurations; and --mqtt-forget.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "app/command_line.h"
#include "control/control_hub.h"
#include "events/troubles.h"
#include "json_events/event_stream.h"
#include "mqtt/mqtt_connection.h"
#include "mqtt/mqtt_front_end.h"
#include "host/line_output.h"

namespace telvyra {

// Fills in the password the choice asks for: from its file (refused unless only its owner may
// read it) or TELVYRA_MQTT_PASSWORD; none without a user. False with the problem when the file
// is refused.
bool read_mqtt_password(MqttChoice& choice, std::string& problem);

// The settings for the receiver on device.
MqttSettings mqtt_settings_for(const MqttChoice& choice, const std::string& device);

class BrokerService {
  public:
    // hub: null leaves requests unanswered (as --mqtt-read-only does).
    BrokerService(const MqttChoice& choice, const std::string& device,
                  EventStream& events, ControlHub* hub, Troubles& troubles, LineOutput* told_on,
                  PollClients& loop);
    BrokerService(const BrokerService&) = delete;
    BrokerService& operator=(const BrokerService&) = delete;

    // "offline", then the clean disconnection.
    void close() { connection_.close(); }

  private:
    MqttConnection connection_;
    MqttFrontEnd front_end_;
};

// --mqtt-forget: empty retained configurations for the receiver on device; the exit status
// (1 when the broker could not be reached or did not take them, the reason on standard error).
int forget_mqtt_discovery(const MqttChoice& choice, const std::string& device);

} // namespace telvyra
