// The events one poll cycle makes, from the cycle before and the transmission in progress.
#include "events/event_source.h"

#include <algorithm>

namespace telvyra {

void EventSource::tell(Event event) {
    sink_.on_event(event);
}

void EventSource::cycle(const ReceiverSnapshot& receiver, const Moment& at) {
    if (!group_.empty() && at.seconds - last_digit_seconds_ > DTMF_PAUSE_SECONDS)
        end_dtmf_group(at);
    if (!link_up_) {
        link_up_ = true;
        tell({.kind = EventKind::link_found, .at = at, .receiver = &receiver});
    } else {
        const bool retuned = receiver.frequency_hz != last_.frequency_hz;
        if (retuned && open_) end(EndReason::frequency_changed, at, at);
        if (retuned) tell({.kind = EventKind::frequency_changed, .at = at, .receiver = &receiver});
        if (receiver.modulation != last_.modulation)
            tell({.kind = EventKind::modulation_changed, .at = at, .receiver = &receiver});
        if (receiver.emulation != last_.emulation)
            tell({.kind = EventKind::emulation_switched, .at = at, .receiver = &receiver});
        if (open_ && !receiver.squelch_open) end(EndReason::squelch_closed, at, at);
    }
    if (open_)
        follow(receiver);
    else if (receiver.squelch_open)
        begin(receiver, at);
    hear(receiver.dtmf, at);
    if (receiver.dtmf_lost) tell({.kind = EventKind::dtmf_lost, .at = at});
    last_ = receiver;
    last_cycle_ = at;
}

void EventSource::begin(const ReceiverSnapshot& receiver, const Moment& at) {
    open_.emplace();
    open_->start = at;
    open_->frequency_hz = receiver.frequency_hz;
    open_->modulation = receiver.modulation;
    open_->scanning = receiver.scanning;
    follow(receiver);
    tell({.kind = EventKind::transmission_began, .at = at, .transmission = &*open_});
}

// What this cycle decoded joins the transmission: the signal as one sample, the decoders as
// they were shown last.
void EventSource::follow(const ReceiverSnapshot& receiver) {
    Transmission& t = *open_;
    if (receiver.signal_dbm) {
        const int dbm = *receiver.signal_dbm;
        t.peak_dbm = t.signal_samples == 0 ? dbm : std::max(t.peak_dbm, dbm);
        t.signal_sum_dbm += dbm;
        ++t.signal_samples;
    }
    if (!receiver.ctcss.empty()) t.ctcss = receiver.ctcss;
    if (!receiver.dcs.empty()) t.dcs = receiver.dcs;
    if (!receiver.ltr.empty()) t.ltr = receiver.ltr;
}

void EventSource::end(EndReason reason, const Moment& at, const Moment& until) {
    end_dtmf_group(at);
    open_->duration_seconds = until.seconds - open_->start.seconds;
    tell({.kind = EventKind::transmission_ended,
          .at = at,
          .transmission = &*open_,
          .end_reason = reason});
    open_.reset();
}

void EventSource::hear(const std::string& digits, const Moment& at) {
    for (const char digit : digits) {
        if (group_.size() >= DTMF_GROUP_MAX) end_dtmf_group(at);
        if (open_ && open_->dtmf.size() < DTMF_TRANSMISSION_MAX) {
            if (group_.empty() && !open_->dtmf.empty()) open_->dtmf += ' ';
            open_->dtmf += digit;
        }
        group_ += digit;
        last_digit_seconds_ = at.seconds;
    }
}

void EventSource::end_dtmf_group(const Moment& at) {
    if (group_.empty()) return;
    tell({.kind = EventKind::dtmf_heard, .at = at, .dtmf = group_});
    group_.clear();
}

void EventSource::link_lost(const Moment& at) {
    if (!link_up_) return;
    if (open_)
        end(EndReason::link_lost, at, last_cycle_);
    else
        end_dtmf_group(at);
    link_up_ = false;
    tell({.kind = EventKind::link_lost, .at = at});
}

void EventSource::program_ended(const Moment& at) {
    if (open_)
        end(EndReason::program_ended, at, at);
    else
        end_dtmf_group(at);
}

} // namespace telvyra
