// The discovery configurations of the receiver's entities, from one table.
#include "mqtt/home_assistant.h"

#include "json_events/event_json.h"

namespace telvyra {

namespace {

// The closing slash belongs to the constant: topic_of puts the component's name straight after it.
constexpr const char* DISCOVERY_ROOT = "homeassistant/";

enum class Kind { sensor, binary_sensor, select, number, switch_ };

// The key is used three times: as a level of the topic, as the end of unique_id and, but for dtmf,
// as the member read from the state. Renaming one therefore makes a new entity in Home Assistant
// and needs the same name in the state's payload.
struct Entity {
    Kind kind;
    const char* key;  // the object id, and the member of the state
    const char* name; // as Home Assistant shows it
    const char* unit; // empty: none
    const char* device_class;
    const char* command; // the request's "cmd"; empty for sensors
};

// Both discovery_configs and discovery_removals walk this table. An entity taken out of it gets no
// removal any more, so a configuration the broker already retains for it stays there.
constexpr Entity ENTITIES[] = {
    {Kind::sensor, "frequency_hz", "Frequency", "Hz", "frequency", ""},
    {Kind::sensor, "signal_dbm", "Signal", "dBm", "signal_strength", ""},
    {Kind::binary_sensor, "squelch_open", "Squelch open", "", "", ""},
    {Kind::sensor, "ctcss_hz", "CTCSS", "Hz", "", ""},
    {Kind::sensor, "dcs", "DCS", "", "", ""},
    {Kind::sensor, "ltr", "LTR", "", "", ""},
    {Kind::sensor, "dtmf", "Last DTMF digits", "", "", ""},
    {Kind::sensor, "label", "Label", "", "", ""},
    {Kind::select, "mode", "Modulation", "", "", "mode"},
    {Kind::number, "volume", "Volume", "", "", "volume"},
    {Kind::number, "squelch", "Squelch", "", "", "squelch"},
    {Kind::switch_, "speaker", "Speaker", "", "", "speaker"},
    {Kind::switch_, "tape", "Tape relay", "", "", "tape"},
    {Kind::switch_, "scanning", "Scan", "", "", "scan"},
    // Volume and squelch are set only under remote control.
    {Kind::switch_, "remote", "Remote control", "", "", "remote"},
};

// The last digits heard: the stream tells each digit as an event of its own, so the sensor
// keeps the newest 16 of them itself.
constexpr const char* DTMF_TEMPLATE =
    "{{ ((this.state if this.state not in ['unknown', 'unavailable', 'None'] else '') ~ "
    "value_json.digit)[-16:] }}";
// The ltr member is either empty or an object of five fields. Area 0, go_to 12, home 5, id 100 and
// free 7 show as 0-12-5-100-7; without an LTR word the sensor gets None.
constexpr const char* LTR_TEMPLATE =
    "{% set l = value_json.state.ltr %}{% if l %}{{ l.area }}-{{ l.go_to }}-{{ l.home }}-"
    "{{ l.id }}-{{ l.free }}{% else %}None{% endif %}";
// Commands carry an id of their own, so that their answers on PREFIX/result can be told apart.
constexpr const char* REQUEST_ID = "home-assistant";

// The switch has no default, so a compiler's switch warnings can point at a Kind added without a
// component. The return at the end serves a value outside the enumerators.
const char* component_of(Kind kind) {
    switch (kind) {
    case Kind::sensor:
        return "sensor";
    case Kind::binary_sensor:
        return "binary_sensor";
    case Kind::select:
        return "select";
    case Kind::number:
        return "number";
    case Kind::switch_:
        return "switch";
    }
    return "sensor";
}

// Node shack and the entity mode give homeassistant/select/shack/mode/config. Configurations and
// removals both take their topic from here, so a removal meets the very topic it must empty. A
// changed Kind moves the entity to another topic.
std::string topic_of(const DiscoveryDevice& device, const Entity& entity) {
    return std::string(DISCOVERY_ROOT) + component_of(entity.kind) + "/" + device.node_id + "/" +
           entity.key + "/config";
}

// Gives the bare path, such as value_json.state.volume; the callers add the braces or the
// condition around it.
std::string member(const char* key) {
    return std::string("value_json.state.") + key;
}

// The arguments are pasted in as finished JSON members, without escaping: command speaker with
// "on":true gives {"id":"home-assistant","cmd":"speaker","on":true}. It is built as text because a
// template such as {{ value | int }} is no valid JSON until Home Assistant has filled it in.
std::string request(const char* command, const std::string& arguments) {
    return std::string("{\"id\":\"") + REQUEST_ID + "\",\"cmd\":\"" + command + "\"," + arguments +
           "}";
}

// The members shared by all kinds come first, then the optional ones, then those of the kind,
// which may replace a shared one as dtmf does with state_topic.
Json config_of(const DiscoveryDevice& device, const MqttTopics& topics, const Entity& entity) {
    Json config = {
        {"name", entity.name},
        {"unique_id", device.node_id + "_" + entity.key},
        {"object_id", device.node_id + "_" + entity.key},
        {"state_topic", topics.state},
        {"availability_topic", topics.status},
        {"payload_available", "online"},
        {"payload_not_available", "offline"},
        {"device",
         {{"identifiers", Json::array({device.node_id})},
          {"name", device.name},
          {"manufacturer", "Telvyra"},
          {"model", "Telvyra receiver"},
          {"sw_version", device.version}}},
    };
    // An empty unit or device class is left out altogether, not sent as an empty text.
    if (*entity.unit != 0) config["unit_of_measurement"] = entity.unit;
    if (*entity.device_class != 0) config["device_class"] = entity.device_class;
    const std::string key = entity.key;
    switch (entity.kind) {
    case Kind::sensor:
        if (key == "dtmf") {
            // Digits come on the event topic, where the digit stands at the top of the payload and
            // not under state.
            config["state_topic"] = topics.event_prefix + "dtmf";
            config["value_template"] = DTMF_TEMPLATE;
        } else if (key == "ltr") {
            config["value_template"] = LTR_TEMPLATE;
        } else {
            config["value_template"] = "{{ " + member(entity.key) + " }}";
        }
        if (key == "frequency_hz") {
            // The value stays in Hz and Home Assistant converts it for display: 146520000 Hz shows
            // as 146.52 MHz.
            config["suggested_unit_of_measurement"] = "MHz";
            config["state_class"] = "measurement";
        }
        break;
    case Kind::binary_sensor:
        config["value_template"] = "{{ 'ON' if " + member(entity.key) + " else 'OFF' }}";
        break;
    case Kind::select:
        config["value_template"] = "{{ " + member(entity.key) + " }}";
        config["options"] = Json::array({"NFM", "WFM", "AM"});
        config["command_topic"] = topics.set;
        // The mode is a JSON string, so the quotes stand around the template; the number below
        // goes without them.
        config["command_template"] = request(entity.command, "\"mode\":\"{{ value }}\"");
        break;
    case Kind::number:
        config["value_template"] = "{{ " + member(entity.key) + " }}";
        config["min"] = 0;
        config["max"] = 99;
        config["step"] = 1;
        config["mode"] = "slider";
        config["command_topic"] = topics.set;
        // The int filter keeps the request's value whole, so 42.0 is sent as 42.
        config["command_template"] = request(entity.command, "\"value\":{{ value | int }}");
        break;
    case Kind::switch_:
        config["value_template"] = "{{ 'ON' if " + member(entity.key) + " else 'OFF' }}";
        // What the template yields is compared with these two. Without them Home Assistant would
        // compare it with payload_on and payload_off, which are whole requests here, and the
        // switch would not follow the state.
        config["state_on"] = "ON";
        config["state_off"] = "OFF";
        config["command_topic"] = topics.set;
        config["payload_on"] = request(entity.command, "\"on\":true");
        config["payload_off"] = request(entity.command, "\"on\":false");
        break;
    }
    return config;
}

} // namespace

// The messages go out with QoS 1 and retained, so a Home Assistant that starts later still gets
// them from the broker.
std::vector<MqttMessage> discovery_configs(const DiscoveryDevice& device, const MqttTopics& topics) {
    std::vector<MqttMessage> configs;
    for (const Entity& entity : ENTITIES)
        configs.push_back({topic_of(device, entity), config_of(device, topics, entity).dump(), 1,
                           true});
    return configs;
}

// An empty retained payload makes the broker forget the configuration. The topics depend on
// node_id alone, so the device must carry the same node_id as when the configurations were sent.
std::vector<MqttMessage> discovery_removals(const DiscoveryDevice& device, const MqttTopics&) {
    std::vector<MqttMessage> removals;
    for (const Entity& entity : ENTITIES) removals.push_back({topic_of(device, entity), "", 1, true});
    return removals;
}

} // namespace telvyra
