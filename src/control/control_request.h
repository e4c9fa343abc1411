// The control protocol's requests, sans-IO: one JSON line read into a typed command, or the error
// it earns. The ControlHub (control/control_hub.h) reads every front end's request lines here; the
// names of the commands and their arguments' texts are the same for a front end that reads its
// requests in another shape and submits the command itself.
//
// A request is {"id": ANY, "cmd": NAME, ...}: tune {"frequency_hz": N}, mode {"mode": "NFM" |
// "WFM" | "AM"}, speaker, tape, remote, scan, emulation {"on": BOOL}, volume and squelch
// {"value": 0..99}, decoder {"decoder": "DCS" | "LTR"}; get, clear_dtmf and subscribe take nothing.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "control/control_answer.h"
#include "json_events/event_json.h"
#include "receiver/receiver_picture.h"

namespace telvyra {

enum class CommandName {
    get,
    tune,
    mode,
    speaker,
    tape,
    remote,
    volume,
    squelch,
    decoder,
    scan,
    emulation,
    clear_dtmf,
    subscribe,
};
const char* name_of(CommandName name);

struct ControlCommand {
    CommandName name = CommandName::get;
    // tune: whole hertz, saturated far above the tuning range; below_one_hertz when the number
    // had a fraction of a hertz.
    int64_t frequency_hz = 0;
    bool below_one_hertz = false;
    Modulation modulation = Modulation::narrow_fm; // mode
    bool on = false;                               // speaker, tape, remote, scan, emulation
    int16_t value = 0;                             // volume, squelch
    DataDecoder decoder = DataDecoder::dcs;        // decoder
};

// The request read: error none with a command, or an error with its message. id is the
// request's own (null when it had none or could not be read).
struct ParsedRequest {
    Json id;
    ControlError error = ControlError::none;
    std::string message;
    ControlCommand command;
};

// The deepest nesting of arrays and objects a request may have.
constexpr int REQUEST_DEPTH_MAX = 16;

ParsedRequest parse_request(std::string_view line);

// The command's arguments as the request gave them, for the command event.
Json arguments_of(const ControlCommand& command);

} // namespace telvyra
