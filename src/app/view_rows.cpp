// Formatting the views' rows.
#include "app/view_rows.h"

#include <cstdio>

#include "events/iso_time.h"
#include "events/modulation_names.h"

namespace telvyra {

namespace {

// Code page 437's shades, from an hour without a transmission to an hour mostly on the air.
constexpr struct {
    // The limit itself is excluded, and the entries must stay in rising order because survey_row
    // takes the first one that fits: 59 seconds give the light shade, 60 the medium one.
    double below_seconds;
    // The casts are needed where char is signed: a code above 127 in braces would otherwise be a
    // narrowing error.
    char shade;
} HOUR_SHADES[] = {
    {1, static_cast<char>(250)},    // middle dot: nothing heard
    {60, static_cast<char>(176)},   // light shade: under a minute
    {600, static_cast<char>(177)},  // medium shade: under ten minutes
    {1800, static_cast<char>(178)}, // dark shade: under half an hour
};
// Used when no entry fits, that is from 1800 seconds on.
constexpr char FULL_BLOCK = static_cast<char>(219);

// text cut or padded with blanks to width, on the left or the right.
std::string left(const std::string& text, std::size_t width) {
    // Widths count bytes, which equal screen columns as long as the text has one byte per
    // character.
    std::string out = text.substr(0, width);
    out.resize(width, ' ');
    return out;
}
std::string right(const std::string& text, std::size_t width) {
    // A text too long keeps its first characters, as in left, so the columns after it do not
    // shift.
    if (text.size() >= width) return text.substr(0, width);
    return std::string(width - text.size(), ' ') + text;
}

// The result is cut at 95 characters. The values go through as plain variable arguments, so each
// one's type must match its place in the format.
std::string printed(const char* format, auto... values) {
    char text[96];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

std::string duration_text(double seconds) {
    // Rounding to whole seconds comes before the split, so that it carries: 59.6 gives 1:00 and
    // not 0:60, and 3599.5 gives 1:00:00.
    const long long whole = static_cast<long long>(seconds + 0.5);
    if (whole >= 3600)
        return printed("%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
    return printed("%lld:%02lld", whole / 60, whole % 60);
}

// The time on the air, four columns: seconds, minutes or hours.
std::string air_time_text(double seconds) {
    // Seconds are rounded, but minutes and hours are then cut down: 59.5 gives 1m, 119 still gives
    // 1m, and 3599 gives 59m.
    const long long whole = static_cast<long long>(seconds + 0.5);
    if (whole < 60) return printed("%llds", whole);
    if (whole < 3600) return printed("%lldm", whole / 60);
    return printed("%lldh", whole / 3600);
}

std::string tone_text(ToneKind kind, const std::string& tone) {
    switch (kind) {
    case ToneKind::ctcss:
        return tone;
    case ToneKind::dcs:
        return "D" + tone;
    case ToneKind::ltr:
        return "ID " + tone;
    case ToneKind::none:
        break;
    }
    return "-";
}

std::string transmission_tone(const Transmission& t) {
    if (!t.ctcss.empty()) return t.ctcss + " Hz";
    if (!t.dcs.empty()) return "DCS " + t.dcs;
    if (!t.ltr.id.empty()) return "LTR " + t.ltr.id;
    return "-";
}

bool same_day(const LocalTime& a, const LocalTime& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

// Today's as the time of day, an earlier day's as its date.
std::string when_text(const LocalTime& t, const LocalTime& now) {
    // Both forms are five characters wide, as the First and Last columns of the survey need.
    if (same_day(t, now)) return printed("%02d:%02d", t.hour, t.minute);
    return printed("%02d-%02d", t.month, t.day);
}

std::string full_time(const LocalTime& t) {
    return printed("%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                   t.second);
}

} // namespace

std::string megahertz_text(uint32_t hertz) {
    // The last two digits are dropped, not rounded: 154321987 gives 154 and 321987 / 100 = 3219,
    // so " 154.3219". A 32-bit value has at most four digits of megahertz, so the text is always
    // nine wide.
    return printed("%4u.%04u", hertz / 1'000'000, hertz % 1'000'000 / 100);
}

std::string history_heading() {
    // These widths must agree with those in history_row: the start, as in 03-09 14:05:00, is 14
    // characters and the frequency 9.
    return " " + left("Start", 14) + " " + right("Length", 7) + " " + left("Frequency", 9) + " " +
           left("Mode", 4) + " " + left("Tone", 8) + " " + left("DTMF", 12) + " Label";
}

std::string history_row(const HeardTransmission& heard) {
    const Transmission& t = heard.transmission;
    const LocalTime& s = t.start.local;
    std::string row =
        " " + printed("%02d-%02d %02d:%02d:%02d", s.month, s.day, s.hour, s.minute, s.second);
    row += " " + right(heard.on_air ? "on air" : duration_text(t.duration_seconds), 7);
    row += " " + megahertz_text(t.frequency_hz);
    row += " " + left(modulation_name(t.modulation), 4);
    row += " " + left(transmission_tone(t), 8);
    row += " " + left(t.dtmf, 12);
    // The label comes last and is not cut, since no column follows it.
    row += " " + t.label;
    return row;
}

std::string history_detail(const HeardTransmission& heard) {
    const Transmission& t = heard.transmission;
    std::string detail = full_time(t.start.local);
    if (!t.ltr.empty())
        detail += "  LTR " + t.ltr.area + " " + t.ltr.go_to + " " + t.ltr.home + " " + t.ltr.id +
                  " " + t.ltr.free;
    // The peak is given only when at least one signal sample was taken.
    if (t.signal_samples > 0) detail += "  " + std::to_string(t.peak_dbm) + " dBm";
    if (!t.dtmf.empty()) detail += "  DTMF " + t.dtmf;
    if (!t.label.empty()) detail += "  " + t.label;
    return detail;
}

std::string survey_heading() {
    // The strip's scale: 24 cells, the hour now running last.
    const std::string scale = left("-23h", 11) + left("-12h", 10) + "now";
    return " Frequency " + left("Tone", 7) + " " + right("Hits", 4) + " " + right("Air", 4) + " " +
           left("First", 5) + " " + left("Last", 5) + " " + right("dBm", 4) + " " +
           left("Label", 6) + " " + scale;
}

std::string survey_row(const SurveyRow& row, const LocalTime& now) {
    // The mark for a row without a label takes the column of the heading's leading blank.
    std::string text = row.label.empty() ? "*" : " ";
    text += megahertz_text(row.frequency_hz);
    text += " " + left(tone_text(row.kind, row.tone), 7);
    text += " " + right(std::to_string(row.hits), 4);
    text += " " + right(air_time_text(row.seconds_on_air), 4);
    text += " " + when_text(row.first_heard, now);
    text += " " + when_text(row.last_heard, now);
    // Without a measured strength the column is filled with blanks, so the rest of the row stays
    // in place.
    text += " " + right(row.strongest_dbm ? std::to_string(*row.strongest_dbm) : "", 4);
    // Cut to six characters here; survey_detail gives the label whole.
    text += " " + left(row.label, 6);
    text += " ";
    for (const double seconds : row.hours) {
        char shade = FULL_BLOCK;
        // An hour with 300 seconds passes the limits 1 and 60 and stops at 600, the medium shade;
        // one with 3000 passes them all and keeps the full block.
        for (const auto& entry : HOUR_SHADES)
            if (seconds < entry.below_seconds) {
                shade = entry.shade;
                break;
            }
        text += shade;
    }
    return text;
}

std::string survey_detail(const SurveyRow& row) {
    std::string detail =
        "first " + full_time(row.first_heard) + ", last " + full_time(row.last_heard);
    detail += row.label.empty() ? "  unlabelled" : "  " + row.label;
    return detail;
}

std::string memory_heading() {
    return " Channel  Frequency      Data";
}

std::string memory_row(int channel, const MemoryChannels& memory) {
    std::string row = printed("   %02d     ", channel);
    // The contents are asked for only once the channel has been read; the other two states return
    // before that.
    switch (memory.state(channel)) {
    case ChannelState::unread:
    case ChannelState::pending:
        return row + "unread";
    case ChannelState::read:
        break;
    }
    const MemoryContents& contents = memory.contents(channel);
    // A frequency of 0 marks an empty channel. Its 14 columns equal the nine of the frequency plus
    // the five of the unit with its blanks, so the data stays under its heading.
    row += contents.frequency_hz == 0 ? left("empty", 14)
                                      : megahertz_text(contents.frequency_hz) + " MHz ";
    row += " " + printed("%02X%02X%02X", contents.data[0], contents.data[1], contents.data[2]);
    return row;
}

} // namespace telvyra
