// The answers' codes and lines.
#include "control/control_answer.h"

namespace telvyra {

namespace {

// One row ties a code to the text that clients and command events see.
struct ErrorName {
    ControlError error;
    const char* name;
};
// name_of searches these rows, so a ControlError without a row is written as an empty string.
constexpr ErrorName ERROR_NAMES[] = {
    {ControlError::none, "none"},
    {ControlError::bad_request, "bad_request"},
    {ControlError::unknown_command, "unknown_command"},
    {ControlError::invalid_frequency, "invalid_frequency"},
    {ControlError::not_now, "not_now"},
    {ControlError::refused, "refused"},
    {ControlError::link_failed, "link_failed"},
    {ControlError::busy, "busy"},
    {ControlError::forbidden, "forbidden"},
};

} // namespace

const char* name_of(ControlError error) {
    for (const ErrorName& entry : ERROR_NAMES)
        if (entry.error == error) return entry.name;
    return "";
}

// An answer with an error stops after "message": whatever its result holds is not sent.
Json answer_object(const ControlAnswer& answer) {
    Json object = {{"id", answer.id}, {"ok", answer.error == ControlError::none}};
    if (answer.error != ControlError::none) {
        object["error"] = name_of(answer.error);
        object["message"] = answer.message;
        return object;
    }
    // Members are assigned by key, so a result member called "id" or "ok" would replace the one
    // set above.
    for (const auto& [key, value] : answer.result.items())
        object[key] = value;
    return object;
}

std::string answer_line(const ControlAnswer& answer) {
    return json_line(answer_object(answer));
}

} // namespace telvyra
