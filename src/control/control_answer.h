// The control protocol's answers, sans-IO: {"id": ..., "ok": true, ...what was asked} or
// {"id": ..., "ok": false, "error": CODE, "message": TEXT}, one line each.
#pragma once
#include <string>

#include "json_events/event_json.h"

namespace telvyra {

enum class ControlError {
    none,
    bad_request,       // not JSON, too long, too deep, not an object, an argument missing or wrong
    unknown_command,   // "cmd" names no command
    invalid_frequency, // tune: the frequency entry's checks; their messages as the message
    not_now,           // the key would not act now: the message says why
    refused,           // the receiver refused
    link_failed,       // the receiver stopped answering
    busy,              // too many commands wait, or too many clients
    forbidden,         // the peer is not admitted to the socket
};
// The code as the answer writes it ("bad_request").
const char* name_of(ControlError error);

struct ControlAnswer {
    Json id;
    ControlError error = ControlError::none;
    std::string message;
    Json result = Json::object(); // an answer that is ok: its members follow "ok"
};

Json answer_object(const ControlAnswer& answer);
// The answer as one line, with its line end.
std::string answer_line(const ControlAnswer& answer);

} // namespace telvyra
