// Reading a request line into a command.
#include "control/control_request.h"

#include <cmath>

namespace telvyra {

namespace {

// Far above the tuning range, so no number wraps back into it.
constexpr int64_t SATURATED_HERTZ = 1'000'000'000'000;
// Counted in bytes, not characters; shown_name moves the cut back when it would split a character.
constexpr std::size_t NAME_SHOWN_MAX = 40; // of an unknown command's name, in its message

// The kind of argument a command takes. read_argument and arguments_of both switch on it, so a new
// kind needs a case in each.
enum class Argument { none, frequency, modulation, on, level, decoder };

struct CommandEntry {
    CommandName name;
    const char* text;
    Argument argument;
};
// The one list of commands: parse_request matches a request's "cmd" against the texts, while
// name_of and arguments_of look rows up by name. A CommandName without a row cannot be requested
// by line and has an empty name.
constexpr CommandEntry COMMANDS[] = {
    {CommandName::get, "get", Argument::none},
    {CommandName::tune, "tune", Argument::frequency},
    {CommandName::mode, "mode", Argument::modulation},
    {CommandName::speaker, "speaker", Argument::on},
    {CommandName::tape, "tape", Argument::on},
    {CommandName::remote, "remote", Argument::on},
    {CommandName::volume, "volume", Argument::level},
    {CommandName::squelch, "squelch", Argument::level},
    {CommandName::decoder, "decoder", Argument::decoder},
    {CommandName::scan, "scan", Argument::on},
    {CommandName::emulation, "emulation", Argument::on},
    {CommandName::clear_dtmf, "clear_dtmf", Argument::none},
    {CommandName::subscribe, "subscribe", Argument::none},
};

// The pointer leads into the constant table, so it stays valid; null means that the name has no
// row.
const CommandEntry* entry_of(CommandName name) {
    for (const CommandEntry& entry : COMMANDS)
        if (entry.name == name) return &entry;
    return nullptr;
}

// How deep arrays and objects nest, counted before parsing, so no depth costs the parser.
bool nested_too_deep(std::string_view line) {
    int depth = 0;
    bool in_string = false, escaped = false;
    for (const char c : line) {
        // Brackets inside a string are text and do not count. The escaped flag keeps a \" from
        // ending the string early, which would make the brackets after it count.
        if (in_string) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            // The request's own object is the first level, so 16 open levels pass and the 17th
            // opening bracket ends the scan.
            if (++depth > REQUEST_DEPTH_MAX) return true;
        } else if (c == ']' || c == '}') {
            // Surplus closing brackets take the depth below zero. Such a line is not valid JSON,
            // and the parser stops at the first unmatched one.
            --depth;
        }
    }
    return false;
}

// The command keeps its defaults, which read as a plain "get", so a caller must look at error
// before using it.
ParsedRequest failed(Json id, ControlError error, std::string message) {
    ParsedRequest request;
    request.id = std::move(id);
    request.error = error;
    request.message = std::move(message);
    return request;
}

// The frequency as whole hertz: a number with a fraction of a hertz keeps its whole part and
// says so; numbers beyond the range saturate.
bool read_frequency(const Json& value, ControlCommand& command) {
    // Tested first because is_number_integer() is true for unsigned numbers as well, and a large
    // one read as int64_t would wrap: 18446744073709551615 would become -1 instead of saturating.
    if (value.is_number_unsigned()) {
        const uint64_t hz = value.get<uint64_t>();
        command.frequency_hz = hz > static_cast<uint64_t>(SATURATED_HERTZ)
                                   ? SATURATED_HERTZ
                                   : static_cast<int64_t>(hz);
        return true;
    }
    if (value.is_number_integer()) {
        const int64_t hz = value.get<int64_t>();
        // Only the lower bound is needed, since the parser stores whole numbers from zero up as
        // unsigned and they were handled above.
        command.frequency_hz = hz < -SATURATED_HERTZ ? -SATURATED_HERTZ : hz;
        return true;
    }
    if (!value.is_number_float()) return false;
    const double hz = value.get<double>();
    if (std::isnan(hz)) return false;
    const double whole = std::trunc(hz);
    // 145500000.5 gives 145500000 with the flag set; 1.455e8 is also a float but has no fraction,
    // so the flag stays false.
    command.below_one_hertz = whole != hz;
    const double saturated = static_cast<double>(SATURATED_HERTZ);
    // The clamp comes before the cast, because converting a double outside the range of int64_t is
    // undefined.
    command.frequency_hz = static_cast<int64_t>(std::fmax(-saturated, std::fmin(saturated, whole)));
    return true;
}

// The one argument of the command; the message when it is missing or wrong.
std::string read_argument(const Json& request, Argument argument, ControlCommand& command) {
    // Gives a pointer into the request, or null when the member is absent, so a missing value and
    // one of the wrong type can share a message.
    const auto member = [&request](const char* key) -> const Json* {
        const auto found = request.find(key);
        return found == request.end() ? nullptr : &*found;
    };
    switch (argument) {
    case Argument::none:
        return {};
    case Argument::frequency: {
        const Json* value = member("frequency_hz");
        if (value == nullptr || !read_frequency(*value, command))
            return "\"frequency_hz\" must be a number of hertz";
        return {};
    }
    case Argument::modulation: {
        const Json* value = member("mode");
        // The type is tested before get_ref, which throws when the value is not a string.
        const auto named = value != nullptr && value->is_string()
                               ? modulation_named(value->get_ref<const std::string&>())
                               : std::nullopt;
        if (!named) return "\"mode\" must be \"NFM\", \"WFM\" or \"AM\"";
        command.modulation = *named;
        return {};
    }
    case Argument::on: {
        const Json* value = member("on");
        if (value == nullptr || !value->is_boolean()) return "\"on\" must be true or false";
        command.on = value->get<bool>();
        return {};
    }
    case Argument::level: {
        const Json* value = member("value");
        // 0 and 99 pass; -1, 100 and 5.0 do not, the last because it is stored as a float. What
        // passes fits the int16_t below.
        const bool level = value != nullptr && value->is_number_integer() &&
                           (value->is_number_unsigned()
                                ? value->get<uint64_t>() <= 99
                                : value->get<int64_t>() >= 0 && value->get<int64_t>() <= 99);
        if (!level) return "\"value\" must be a whole number from 0 to 99";
        command.value = static_cast<int16_t>(value->get<int64_t>());
        return {};
    }
    case Argument::decoder: {
        const Json* value = member("decoder");
        const auto named = value != nullptr && value->is_string()
                               ? decoder_named(value->get_ref<const std::string&>())
                               : std::nullopt;
        if (!named) return "\"decoder\" must be \"DCS\" or \"LTR\"";
        command.decoder = *named;
        return {};
    }
    }
    return {};
}

// The start of a name a client sent, cut at a character's start.
std::string shown_name(const std::string& name) {
    if (name.size() <= NAME_SHOWN_MAX) return name;
    std::size_t end = NAME_SHOWN_MAX;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80)
        --end;
    return name.substr(0, end) + "...";
}

} // namespace

const char* name_of(CommandName name) {
    const CommandEntry* entry = entry_of(name);
    return entry != nullptr ? entry->text : "";
}

// The checks run from the cheapest outward: depth, syntax, object, then "cmd" and its argument.
// Failures before the id is read carry a null id.
ParsedRequest parse_request(std::string_view line) {
    if (nested_too_deep(line)) return failed(nullptr, ControlError::bad_request, "nested too deep");
    // With exceptions turned off, a line that does not parse comes back as a discarded value
    // instead of throwing.
    const Json request = Json::parse(line, nullptr, false);
    if (request.is_discarded()) return failed(nullptr, ControlError::bad_request, "not JSON");
    if (!request.is_object())
        return failed(nullptr, ControlError::bad_request, "a request is a JSON object");
    const auto id = request.find("id");
    // Copied before "cmd" is examined, so the failures below can return it. It may be any JSON
    // value, and a missing one becomes null.
    Json request_id = id == request.end() ? Json(nullptr) : *id;
    const auto cmd = request.find("cmd");
    if (cmd == request.end() || !cmd->is_string())
        return failed(std::move(request_id), ControlError::bad_request,
                      "\"cmd\" must name a command");
    const std::string& name = cmd->get_ref<const std::string&>();
    for (const CommandEntry& entry : COMMANDS) {
        // The match is exact, so "Tune" is an unknown command.
        if (name != entry.text) continue;
        ParsedRequest parsed;
        parsed.id = std::move(request_id);
        parsed.command.name = entry.name;
        std::string problem = read_argument(request, entry.argument, parsed.command);
        if (!problem.empty())
            return failed(std::move(parsed.id), ControlError::bad_request, std::move(problem));
        return parsed;
    }
    return failed(std::move(request_id), ControlError::unknown_command,
                  "no command \"" + shown_name(name) + "\"");
}

// Built from the typed command, so it also serves commands that came through submit(). A frequency
// appears as it was stored: a request for 145500000.5 is reported as 145500000.
Json arguments_of(const ControlCommand& command) {
    const CommandEntry* entry = entry_of(command.name);
    switch (entry != nullptr ? entry->argument : Argument::none) {
    case Argument::none:
        return Json::object();
    case Argument::frequency:
        return {{"frequency_hz", command.frequency_hz}};
    case Argument::modulation:
        return {{"mode", modulation_name(command.modulation)}};
    case Argument::on:
        return {{"on", command.on}};
    case Argument::level:
        return {{"value", command.value}};
    case Argument::decoder:
        return {{"decoder", decoder_name(command.decoder)}};
    }
    return Json::object();
}

} // namespace telvyra
