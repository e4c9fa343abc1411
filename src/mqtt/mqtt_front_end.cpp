// The event stream out to the broker, the broker's requests in to the control hub.
#include "mqtt/mqtt_front_end.h"

namespace telvyra {

namespace {

constexpr const char* ORIGIN = "mqtt";
// As long as a control socket's request line may be.
constexpr std::size_t REQUEST_MAX = 64 * 1024;

std::string without_line_end(std::string_view line) {
    if (line.ends_with('\n')) line.remove_suffix(1);
    return std::string(line);
}

} // namespace

MqttFrontEnd::MqttFrontEnd(MqttConnection& connection, EventStream& events, ControlHub* hub)
    : connection_(connection), events_(events), hub_(hub) {
    events_.subscribe(*this);
    if (hub_ == nullptr) return;
    client_ = hub_->attach(*this, ORIGIN);
    connection_.on_command([this](const MqttMessage& message) { on_set(message); });
}

MqttFrontEnd::~MqttFrontEnd() {
    connection_.on_command(nullptr);
    if (hub_ != nullptr) hub_->detach(client_);
    events_.unsubscribe(*this);
}

void MqttFrontEnd::on_event_line(const EventLine& line) {
    if (line.event == "state")
        connection_.publish_state(without_line_end(line.line));
    else
        connection_.publish_event(std::string(line.event), without_line_end(line.line));
}

void MqttFrontEnd::on_answer(const ControlAnswer&, std::string_view line) {
    connection_.publish_result(without_line_end(line));
}

void MqttFrontEnd::on_set(const MqttMessage& message) {
    if (message.payload.size() > REQUEST_MAX) {
        hub_->line_too_long(client_);
        return;
    }
    if (message.retain) {
        // Answered with the request's own id, when it has one to read.
        ParsedRequest parsed = parse_request(message.payload);
        on_answer({}, answer_line({std::move(parsed.id), ControlError::bad_request,
                                   "a retained request is never carried out"}));
        return;
    }
    hub_->request(client_, message.payload);
}

} // namespace telvyra
