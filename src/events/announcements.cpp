// The sentences of the announcements, and the tables of how things are said.
#include "events/announcements.h"

#include <cmath>
#include <cstdio>

namespace telvyra {

namespace {

struct SpokenModulation {
    Modulation modulation;
    const char* words;
};
constexpr SpokenModulation SPOKEN_MODULATIONS[] = {
    {Modulation::narrow_fm, "narrow FM"},
    {Modulation::wide_fm, "wide FM"},
    {Modulation::am, "AM"},
};

struct SpokenEnd {
    EndReason reason;
    const char* words;
};
// The words run straight into the duration that follows them, as in "closed after 4.2 seconds".
// Only a closing squelch is told as "closed"; each other reason shares "ended after".
constexpr SpokenEnd SPOKEN_ENDS[] = {
    {EndReason::squelch_closed, "closed after"},
    {EndReason::frequency_changed, "ended after"},
    {EndReason::talker_changed, "ended after"},
    {EndReason::link_lost, "ended after"},
    {EndReason::program_ended, "ended after"},
};

// DTMF keys that are said by name rather than read as a sign.
struct SpokenKey {
    char key;
    const char* words;
};
constexpr SpokenKey SPOKEN_KEYS[] = {{'*', "star"}, {'#', "hash"}};

const char* spoken_modulation(Modulation modulation) {
    for (const SpokenModulation& entry : SPOKEN_MODULATIONS)
        if (entry.modulation == modulation) return entry.words;
    // A modulation without a row gives no words, so a modulation_changed event for it makes an
    // empty sentence and on_event writes nothing.
    return "";
}

const char* spoken_end(EndReason reason) {
    for (const SpokenEnd& entry : SPOKEN_ENDS)
        if (entry.reason == reason) return entry.words;
    return "";
}

// A key without a row is said as itself, so '#' becomes "hash" and '5' stays "5".
std::string spoken_key(char key) {
    for (const SpokenKey& entry : SPOKEN_KEYS)
        if (entry.key == key) return entry.words;
    return std::string(1, key);
}

// 146520000 Hz is "146.52 megahertz": no trailing zeros to read out.
std::string spoken_frequency(uint32_t hz) {
    std::string text = std::to_string(hz / 1000000);
    // Adding 1000000 and cutting off the leading 1 keeps the zeros in front of the fraction:
    // 146052000 leaves 52000, which becomes 1052000, then "052000", and is said "146.052". Without
    // it the zero would be lost and the frequency read as 146.52.
    std::string fraction = std::to_string(1000000 + hz % 1000000).substr(1);
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    // A whole number of megahertz has lost all six zeros by now, so the point is left out too:
    // 146000000 is "146 megahertz".
    if (!fraction.empty()) text += "." + fraction;
    return text + " megahertz";
}

// The unit is passed in the singular, and any count but 1 adds the "s".
std::string counted(long long count, const char* unit) {
    return std::to_string(count) + " " + unit + (count == 1 ? "" : "s");
}

// Tenths of a second for a short span; minutes and seconds, or hours and minutes, for long ones.
std::string spoken_duration(double seconds) {
    if (seconds < 60.0) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f seconds", seconds);
        return text;
    }
    // The fraction is dropped, not rounded: 119.9 becomes 119, said "1 minute 59 seconds".
    const long long whole = std::llround(std::floor(seconds));
    if (whole < 3600) {
        const long long rest = whole % 60;
        return counted(whole / 60, "minute") + (rest ? " " + counted(rest, "second") : "");
    }
    // From an hour on, the seconds are dropped: 3725 leaves 125 after the hour, which is 2 whole
    // minutes, said "1 hour 2 minutes". A rest of zero is not said, so 7200 is "2 hours".
    const long long rest = whole % 3600 / 60;
    return counted(whole / 3600, "hour") + (rest ? " " + counted(rest, "minute") : "");
}

// "05" is said "5"; a value the decoder could not read is said as shown.
std::string spoken_number(const std::string& digits) {
    if (digits.find_first_not_of("0123456789") != std::string::npos) return digits;
    const std::size_t first = digits.find_first_not_of('0');
    // Digits that are all zeros, such as "00", have no first digit to start from and are said as
    // one "0".
    return first == std::string::npos ? "0" : digits.substr(first);
}

// "watched Fire dispatch": a watched transmission says so first, the label comes next.
std::string spoken_label(const Transmission& t) {
    std::string text = t.watch ? "watched" : "";
    if (!t.label.empty()) text += (text.empty() ? "" : " ") + t.label;
    return text;
}

std::string transmission_began(const Transmission& t) {
    std::string text = spoken_label(t);
    if (!text.empty()) text += ", ";
    text += spoken_frequency(t.frequency_hz) + ", " + spoken_modulation(t.modulation);
    // Without a sample, peak_dbm still holds its initial 0, which would be read out as a real
    // level.
    if (t.signal_samples > 0) {
        text += ", signal ";
        // The sign is spelled out and the number negated, so -87 is said "minus 87" and does not
        // depend on how a synthesiser treats a hyphen.
        text +=
            t.peak_dbm < 0 ? "minus " + std::to_string(-t.peak_dbm) : std::to_string(t.peak_dbm);
        text += " dBm";
    }
    if (!t.ctcss.empty()) text += ", tone " + t.ctcss;
    if (!t.dcs.empty()) text += ", DCS " + t.dcs;
    if (!t.ltr.empty())
        text += ", LTR area " + spoken_number(t.ltr.area) + ", go to " +
                spoken_number(t.ltr.go_to) + ", home " + spoken_number(t.ltr.home) + ", ID " +
                spoken_number(t.ltr.id) + ", free " + spoken_number(t.ltr.free);
    return text;
}

// Each key stands apart so that digits are not read as one number: "12#" becomes "DTMF 1 2 hash".
std::string dtmf_heard(std::string_view digits) {
    std::string text = "DTMF";
    for (const char key : digits)
        text += " " + spoken_key(key);
    return text;
}

const char* personality(const ReceiverSnapshot& receiver) {
    return receiver.emulation ? "ZR418 emulation" : "Telvyra mode";
}

} // namespace

// The transmission or receiver pointer is followed unchecked, so whoever makes an event must fill
// the one that belongs to its kind.
std::string announcement(const Event& event) {
    switch (event.kind) {
    case EventKind::transmission_began:
        return transmission_began(*event.transmission);
    case EventKind::transmission_labelled:
        // Empty when the new match has neither a label nor a watch, and then nothing is announced.
        return spoken_label(*event.transmission);
    case EventKind::transmission_ended:
        // EventSource::end sets the duration before it tells this event.
        return std::string(spoken_end(event.end_reason)) + " " +
               spoken_duration(event.transmission->duration_seconds);
    case EventKind::dtmf_heard:
        return dtmf_heard(event.dtmf);
    case EventKind::dtmf_lost:
        return "DTMF digits lost";
    // While the receiver scans it retunes all the time; each stop is told as a transmission.
    case EventKind::frequency_changed:
        if (event.receiver->scanning) return "";
        return "tuned to " + spoken_frequency(event.receiver->frequency_hz);
    case EventKind::modulation_changed:
        if (event.receiver->scanning) return "";
        return spoken_modulation(event.receiver->modulation);
    case EventKind::emulation_switched:
        return personality(*event.receiver);
    case EventKind::link_found: {
        const ReceiverSnapshot& r = *event.receiver;
        std::string text = "receiver found, " + spoken_frequency(r.frequency_hz) + ", " +
                           spoken_modulation(r.modulation);
        // The personality is said here only under emulation; the other one is named only when
        // emulation is switched off.
        if (r.emulation) text += std::string(", ") + personality(r);
        return text;
    }
    case EventKind::link_lost:
        return "receiver lost";
    // These kinds are listed rather than caught by a default, so that a compiler's switch warning
    // can point out a new EventKind that has no case here.
    case EventKind::frame_sent:
    case EventKind::frame_received:
    case EventKind::attempt_timed_out:
    case EventKind::link_failed:
    case EventKind::line_opened:
    case EventKind::line_closed:
        return "";
    }
    return "";
}

void Announcements::on_event(const Event& event) {
    const std::string sentence = announcement(event);
    // The line end is added here, after the test, because an added line end would make every
    // sentence look non-empty.
    if (!sentence.empty()) output_->append(sentence + "\n");
}

} // namespace telvyra
