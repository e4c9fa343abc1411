// The event stream's JSON, sans-IO: the receiver's state, the events of a run and the names of
// the receiver's values, as objects and as the lines written (one object, then a line end).
// A second front end that publishes the same facts (the MQTT client) takes its objects here, so
// both speak one schema; the schema is the telvyra-events(5) manual page.
#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "events/event.h"
#include "events/modulation_names.h"
#include "json_events/receiver_state.h"

namespace telvyra {

// Objects keep their members in the order written, "v", "event" and "time" first.
using Json = nlohmann::ordered_json;

constexpr int EVENT_SCHEMA_VERSION = 1;

// "DCS", "LTR": the texts of the stream and of the control requests.
const char* decoder_name(DataDecoder decoder);
std::optional<DataDecoder> decoder_named(std::string_view name);

// ISO 8601 local time to the millisecond with its offset: "2027-01-02T14:05:01.123+01:00".
std::string iso_local_time_ms(const LocalTime& time);

// The "state" object: every member always present, null where the value is absent.
Json state_object(const ReceiverState& state);

// An event's object: "v", "event", "time", then fields' members.
Json event_object(std::string_view event, const LocalTime& time, Json fields = Json::object());

// The stream's object of one of the run's events; none for the kinds the stream does not carry
// (frames, the record's own DTMF groups: the stream tells each digit as it is heard).
std::optional<Json> run_event_object(const Event& event);

// One digit heard.
Json dtmf_object(char digit, const LocalTime& time);

// The object as one line, with its line end; text that is not UTF-8 is replaced, never thrown.
std::string json_line(const Json& object);

} // namespace telvyra
