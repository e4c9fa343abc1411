// The events of a run, as the event source and the link report them to the sinks: a transmission
// began or ended, DTMF digits were heard, the receiver was retuned, switched, lost or found, and
// each frame on the line with what became of its attempt.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "events/receiver_snapshot.h"
#include "host/local_time.h"

namespace telvyra {

enum class EventKind {
    transmission_began,
    transmission_ended,
    transmission_labelled, // a decoder filled in after it began, and its label or watch changed
    dtmf_heard, // one group of digits, complete once a pause follows it
    dtmf_lost,  // the receiver's digit buffer overran: digits were lost before they were read
    frequency_changed,
    modulation_changed,
    emulation_switched,
    link_found,
    link_lost,
    frame_sent,
    frame_received,
    attempt_timed_out,
    link_failed,
    line_opened, // a network line's connection is up
    line_closed, // ... has closed, for a reason
};

// talker_changed: the decoded CTCSS tone, DCS code or LTR ID changed to another value that two
// cycles in a row agreed on.
enum class EndReason { squelch_closed, frequency_changed, talker_changed, link_lost, program_ended };

// When something happened: monotonic seconds for spans of time, the local time for the record.
struct Moment {
    double seconds = 0.0;
    LocalTime local;
};

// One opening of the squelch on one frequency, with what was decoded while it lasted.
struct Transmission {
    Moment start;
    double duration_seconds = 0.0; // known once it has ended
    uint32_t frequency_hz = 0;
    Modulation modulation = Modulation::narrow_fm;
    bool scanning = false;
    int peak_dbm = 0;             // the strongest signal
    long long signal_sum_dbm = 0; // with signal_samples, the mean
    long long signal_samples = 0;
    std::string ctcss, dcs; // the latest decoded, as shown
    LtrData ltr;
    std::string dtmf; // the digits heard, a space between groups
    std::string label; // the label file's name for it; empty without labels or a match
    bool watch = false; // the matching label row asks for it to be watched
};

// Only the members that belong to its kind are filled; what they point to lives for the call.
struct Event {
    EventKind kind = EventKind::link_found;
    Moment at = {};
    const Transmission* transmission = nullptr; // the three of a transmission
    EndReason end_reason = EndReason::squelch_closed;
    const ReceiverSnapshot* receiver = nullptr; // FrequencyChanged, ModulationChanged,
                                                // EmulationSwitched, LinkFound
    std::string_view dtmf = {};                 // DtmfHeard
    std::span<const uint8_t> frame = {};        // FrameSent, FrameReceived
    std::string_view reason = {};               // LineClosed
};

} // namespace telvyra
