// Settling the broker's settings and building its connection for the run.
#include "app/broker_service.h"

#include "mqtt/home_assistant.h"
#include "mqtt/mqtt_login.h"
#include "host/append_file.h"

namespace telvyra {

namespace {

// Turns the command line's MQTT choice into connection settings and uses them either for the whole
// run, in BrokerService, or for one short visit that removes the discovery configurations. Both
// ways go through mqtt_settings_for() and discovery_device(), so the removals name the same device
// as the configurations did. read_mqtt_password() has to run before either, since the settings
// take choice.password as it stands.
constexpr int STANDARD_ERROR = 2;
// How long --mqtt-forget waits for the broker to take its messages.
constexpr double FORGET_SECONDS = 10.0;

// The node id is the client id with each character outside ASCII letters, digits, '-' and '_'
// replaced by '_': "shack.pc-1" becomes "shack_pc-1".
DiscoveryDevice discovery_device(const MqttSettings& settings, const std::string& device) {
    std::string node_id = settings.client_id;
    for (char& c : node_id)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '-' || c == '_'))
            c = '_';
    return {node_id, "Telvyra " + receiver_topic_name(device) + " on " + machine_host_name(),
            TELVYRA_VERSION};
}

} // namespace

bool read_mqtt_password(MqttChoice& choice, std::string& problem) {
    std::optional<std::string>& password = choice.password;
    // A password from an earlier call goes first, so a refused file leaves none behind.
    password.reset();
    if (!choice.password_file.empty()) {
        std::string read;
        const PasswordFileError error = read_password_file(choice.password_file, read);
        if (error != PasswordFileError::none) {
            problem = "MQTT: " + password_file_problem(choice.password_file, error);
            return false;
        }
        password = std::move(read);
        return true;
    }
    if (!choice.address.user.empty()) password = password_from_environment();
    return true;
}

MqttSettings mqtt_settings_for(const MqttChoice& choice, const std::string& device) {
    MqttSettings settings;
    settings.address = choice.address;
    const std::string host = machine_host_name();
    if (settings.address.prefix.empty())
        settings.address.prefix = default_mqtt_prefix(host, device);
    settings.client_id =
        choice.client_id.empty() ? default_mqtt_client_id(host, device) : choice.client_id;
    settings.ca_file = choice.ca_file;
    settings.password = choice.password;
    settings.read_only = choice.read_only;
    return settings;
}

// front_end_ is built on connection_, so the order of the members in the class matters: the
// connection is constructed first and destroyed last. The discovery configurations are handed over
// before start(). A read-only choice gives the front end no hub, whatever the caller passed.
BrokerService::BrokerService(const MqttChoice& choice, const std::string& device,
                             EventStream& events, ControlHub* hub, Troubles& troubles,
                             LineOutput* told_on, PollClients& loop)
    : connection_(mqtt_settings_for(choice, device), troubles, told_on, loop),
      front_end_(connection_, events, choice.read_only ? nullptr : hub) {
    if (choice.discovery)
        for (MqttMessage& config : discovery_configs(
                 discovery_device(mqtt_settings_for(choice, device), device), connection_.topics()))
            connection_.publish_retained(std::move(config.topic), std::move(config.payload));
    connection_.start();
}

int forget_mqtt_discovery(const MqttChoice& choice, const std::string& device) {
    MqttSettings settings = mqtt_settings_for(choice, device);
    // Taken before the suffix goes on below: the node id comes from the client id, and with
    // "-forget" in it the removals would name another device.
    const DiscoveryDevice names = discovery_device(settings, device);
    // Its own client id: a receiver still running under the usual one is not pushed off.
    settings.client_id += "-forget";
    settings.read_only = true;
    settings.presence = false;
    Troubles troubles;
    const std::unique_ptr<AppendFile> errors =
        AppendFile::descriptor(STANDARD_ERROR, "standard error");
    // Its own loop: the connection drains itself.
    PollClients loop;
    MqttConnection connection(settings, troubles, errors.get(), loop);
    for (MqttMessage& removal : discovery_removals(names, connection.topics()))
        connection.publish_retained(std::move(removal.topic), std::move(removal.payload));
    connection.start();
    const bool taken = connection.drain(FORGET_SECONDS);
    connection.close();
    // Lateness is given as the reason only when no MQTT trouble was recorded that explains the
    // failure.
    if (!taken && troubles.of(TroubleSource::mqtt).empty())
        errors->append("telvyra: MQTT: the broker did not take the removals in time\n");
    return taken ? 0 : 1;
}

} // namespace telvyra
