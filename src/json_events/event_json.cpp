// The event stream's objects and lines.
#include "json_events/event_json.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace telvyra {

namespace {

// Turns the receiver's typed values and the run's events into ordered JSON objects, and objects
// into lines. run_event_object chooses an event's name and fields by its kind and hands them to
// event_object, which puts the schema version, name and time in front. The start and the end of a
// transmission share transmission_fields, so their common members cannot drift apart. Nothing is
// kept between calls: the two name tables are constant.
struct DecoderName {
    DataDecoder decoder;
    const char* name;
};
constexpr DecoderName DECODER_NAMES[] = {
    {DataDecoder::dcs, "DCS"},
    {DataDecoder::ltr, "LTR"},
};

struct EndReasonName {
    EndReason reason;
    const char* name;
};
constexpr EndReasonName END_REASON_NAMES[] = {
    {EndReason::squelch_closed, "squelch_closed"},
    {EndReason::frequency_changed, "frequency_changed"},
    {EndReason::talker_changed, "talker_changed"},
    {EndReason::link_lost, "link_lost"},
    {EndReason::program_ended, "program_ended"},
};

// A reason without an entry in the table gives an empty text, so a new EndReason needs its line
// there too.
const char* end_reason_name(EndReason reason) {
    for (const EndReasonName& entry : END_REASON_NAMES)
        if (entry.reason == reason) return entry.name;
    return "";
}

// Tests presence, not the value: a volume of 0 stays 0, and an absent one becomes null.
template <typename T> Json or_null(const std::optional<T>& value) {
    return value ? Json(*value) : Json(nullptr);
}

Json text_or_null(const std::string& text) {
    return text.empty() ? Json(nullptr) : Json(text);
}

// A decoded text as a number; none when it is empty or not wholly a number.
std::optional<double> number_of(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // strtod stops at the first character it cannot use, so "88.5" passes and "88.5x" does not. It
    // also reads "inf" and "nan" as wholly numbers; isfinite turns them away, as JSON has no such
    // values.
    if (end == text.c_str() || *end != 0 || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Has the same members in the same order as ltr_of_texts, so a reader finds one LTR shape in the
// state and in a transmission.
Json ltr_object(const LtrNumbers& ltr) {
    return {{"area", ltr.area},
            {"go_to", ltr.go_to},
            {"home", ltr.home},
            {"id", ltr.id},
            {"free", ltr.free}};
}

// With no LTR data the whole object is null; with some, a text that is not a number makes just its
// own member null.
Json ltr_of_texts(const LtrData& ltr) {
    if (ltr.empty()) return nullptr;
    const auto number = [](const std::string& text) {
        const std::optional<double> value = number_of(text);
        // The cast drops a fraction: "12.7" becomes 12.
        return value ? Json(static_cast<int>(*value)) : Json(nullptr);
    };
    return {{"area", number(ltr.area)},
            {"go_to", number(ltr.go_to)},
            {"home", number(ltr.home)},
            {"id", number(ltr.id)},
            {"free", number(ltr.free)}};
}

// The activity log's fields of a transmission, with its label and watch.
Json transmission_fields(const Transmission& t, bool ended) {
    // Without a sample there is no level to report, and the mean below would divide by zero. With
    // samples, a sum of -165 over 3 gives -55, and -111 over 2 is -55.5, which llround takes away
    // from zero to -56.
    const bool signal = t.signal_samples > 0;
    Json fields = {
        {"start", iso_local_time_ms(t.start.local)},
        {"frequency_hz", t.frequency_hz},
        {"mode", modulation_name(t.modulation)},
        {"scanning", t.scanning},
        {"peak_dbm", signal ? Json(t.peak_dbm) : Json(nullptr)},
        {"mean_dbm", signal ? Json(std::llround(static_cast<double>(t.signal_sum_dbm) /
                                                static_cast<double>(t.signal_samples)))
                            : Json(nullptr)},
        {"ctcss_hz", or_null(number_of(t.ctcss))},
        {"dcs", text_or_null(t.dcs)},
        {"ltr", ltr_of_texts(t.ltr)},
        {"dtmf", t.dtmf},
        {"label", text_or_null(t.label)},
        {"watch", t.watch},
    };
    // Rounded to tenths of a second: 12.34 becomes 123.4, then 123, then 12.3. A transmission that
    // has just begun lacks this member altogether.
    if (ended) fields["duration_s"] = std::round(t.duration_seconds * 10.0) / 10.0;
    return fields;
}

} // namespace

const char* decoder_name(DataDecoder decoder) {
    for (const DecoderName& entry : DECODER_NAMES)
        if (entry.decoder == decoder) return entry.name;
    return "";
}

// The match is exact, case included: "LTR" is found, "ltr" gives none.
std::optional<DataDecoder> decoder_named(std::string_view name) {
    for (const DecoderName& entry : DECODER_NAMES)
        if (name == entry.name) return entry.decoder;
    return std::nullopt;
}

std::string iso_local_time_ms(const LocalTime& t) {
    // The size of the offset is split from its sign, which is printed once in front. For -12600
    // seconds this is 210 minutes, written as "-03:30"; dividing the negative value would put a
    // second minus sign into the text.
    const int offset_minutes = std::abs(t.utc_offset_seconds) / 60;
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d%c%02d:%02d", t.year,
                  t.month, t.day, t.hour, t.minute, t.second, t.millisecond,
                  t.utc_offset_seconds < 0 ? '-' : '+', offset_minutes / 60, offset_minutes % 60);
    return text;
}

Json state_object(const ReceiverState& s) {
    return {
        {"frequency_hz", s.frequency_hz},
        {"mode", modulation_name(s.modulation)},
        {"squelch_open", s.squelch_open},
        {"signal_dbm", or_null(s.signal_dbm)},
        {"volume", or_null(s.volume)},
        {"squelch", or_null(s.squelch)},
        {"remote", s.remote},
        {"speaker", s.speaker},
        {"tape", s.tape},
        {"decoder", decoder_name(s.decoder)},
        {"ctcss_hz", or_null(s.ctcss_hz)},
        {"dcs", or_null(s.dcs)},
        {"ltr", s.ltr ? ltr_object(*s.ltr) : Json(nullptr)},
        {"scanning", s.scanning},
        {"emulation", s.emulation},
        {"label", or_null(s.label)},
    };
}

Json event_object(std::string_view event, const LocalTime& time, Json fields) {
    Json object = {
        {"v", EVENT_SCHEMA_VERSION}, {"event", event}, {"time", iso_local_time_ms(time)}};
    // Assigning by key appends a new member at the end, which keeps "v", "event" and "time" first.
    // A field that bears one of those names would replace its value in place.
    for (auto& [key, value] : fields.items())
        object[key] = std::move(value);
    return object;
}

std::optional<Json> run_event_object(const Event& event) {
    const LocalTime& time = event.at.local;
    switch (event.kind) {
    case EventKind::link_found: {
        // An event without a receiver is reported as native.
        const bool emulation = event.receiver != nullptr && event.receiver->emulation;
        return event_object("receiver_found", time,
                            {{"identity", emulation ? "emulation" : "native"}});
    }
    case EventKind::link_lost:
        return event_object("receiver_lost", time, {{"reason", "link_failed"}});
    // Both transmission kinds need an event that carries its transmission, as it is dereferenced
    // here and below.
    case EventKind::transmission_began:
        return event_object("transmission_start", time,
                            transmission_fields(*event.transmission, false));
    case EventKind::transmission_ended: {
        Json fields = transmission_fields(*event.transmission, true);
        fields["reason"] = end_reason_name(event.end_reason);
        return event_object("transmission_end", time, std::move(fields));
    }
    case EventKind::dtmf_lost:
        return event_object("dtmf_lost", time);
    // The kinds left out are listed instead of caught by a default, so a compiler that checks
    // switches over enums can point out a new kind.
    case EventKind::transmission_labelled:
    case EventKind::dtmf_heard:
    case EventKind::frequency_changed:
    case EventKind::modulation_changed:
    case EventKind::emulation_switched:
    case EventKind::frame_sent:
    case EventKind::frame_received:
    case EventKind::attempt_timed_out:
    case EventKind::link_failed:
    case EventKind::line_opened:
    case EventKind::line_closed:
        break;
    }
    return std::nullopt;
}

Json dtmf_object(char digit, const LocalTime& time) {
    // Made a string first, because the library stores a bare char as a number: '5' would come out
    // as 53.
    return event_object("dtmf", time, {{"digit", std::string(1, digit)}});
}

std::string json_line(const Json& object) {
    // An indent of -1 writes the object without line breaks, and a line end inside a text is
    // escaped, so the one added below is the only one in the line.
    std::string line = object.dump(-1, ' ', false, Json::error_handler_t::replace);
    line += '\n';
    return line;
}

} // namespace telvyra
