// The events one poll cycle makes, from the cycle before and the transmission in progress.
#include "events/event_source.h"

#include <algorithm>

#include "labels/label_values.h"

namespace telvyra {

// Compares each receiver snapshot with the last one and tells the sink what changed. cycle drives
// it: it closes a DTMF group after a pause, reports changes, then ends, follows or begins a
// transmission, and takes the new digits last. open_ holds the transmission in progress and group_
// the digits not yet told, and both must be told before they are cleared, since the events only
// point at them.
void EventSource::tell(Event event) {
    sink_.on_event(event);
}

void EventSource::cycle(const ReceiverSnapshot& read, const Moment& at) {
    if (!group_.empty() && at.seconds - last_digit_seconds_ > DTMF_PAUSE_SECONDS)
        end_dtmf_group(at);
    // The records take a new frequency only when two cycles read it, or one after the program
    // wrote it; the start sequence's own read makes the first cycle's the second.
    ReceiverSnapshot receiver = read;
    if (!link_up_) {
        frequency_.believe(read.frequency_hz);
        link_up_ = true;
        tell({.kind = EventKind::link_found, .at = at, .receiver = &receiver});
    } else {
        const bool written = read.frequency_written_hz == read.frequency_hz &&
                             read.frequency_hz != frequency_.believed();
        if (written) frequency_.believe(read.frequency_hz);
        const bool was_settled = frequency_.settled();
        const bool retuned = frequency_.read(read.frequency_hz) || written;
        if (was_settled && !frequency_.settled()) doubt_since_ = at;
        receiver.frequency_hz = frequency_.believed();
        // A transmission on the frequency left ends with the last cycle that read it.
        if (retuned && open_ && told_)
            end(EndReason::frequency_changed, at, written ? at : doubt_since_);
        if (retuned) tell({.kind = EventKind::frequency_changed, .at = at, .receiver = &receiver});
        if (receiver.modulation != last_.modulation)
            tell({.kind = EventKind::modulation_changed, .at = at, .receiver = &receiver});
        if (receiver.emulation != last_.emulation)
            tell({.kind = EventKind::emulation_switched, .at = at, .receiver = &receiver});
        if (open_ && !receiver.squelch_open) end(EndReason::squelch_closed, at, at);
    }
    if (receiver.squelch_open) {
        if (!open_) open(receiver, at);
        follow(receiver, at);
        // An opening waits while the frequency read is in doubt, and then carries the one
        // believed.
        if (!told_ && frequency_.settled()) tell_began(at);
    }
    hear(receiver.dtmf, at);
    if (receiver.dtmf_lost) tell({.kind = EventKind::dtmf_lost, .at = at});
    last_ = receiver;
    last_cycle_ = at;
}

void EventSource::open(const ReceiverSnapshot& receiver, const Moment& at) {
    open_.emplace();
    told_ = false;
    for (std::optional<Change>& change : changes_) change.reset();
    open_->start = at;
    open_->modulation = receiver.modulation;
    open_->scanning = receiver.scanning;
}

void EventSource::tell_began(const Moment& at) {
    Transmission& t = *open_;
    t.frequency_hz = frequency_.believed();
    const LabelMatch match = labelled(t);
    t.label = match.label;
    t.watch = match.watch;
    told_ = true;
    tell({.kind = EventKind::transmission_began, .at = at, .transmission = &t});
}

LabelMatch EventSource::labelled(const Transmission& t) const {
    if (labels_ == nullptr) return {};
    HeardKeys heard;
    heard.frequency_hz = t.frequency_hz;
    heard.ctcss_tenths = read_ctcss_tenths(t.ctcss);
    heard.dcs_code = read_dcs_code(t.dcs);
    heard.ltr_area = read_ltr_area(t.ltr.area);
    heard.ltr_id = read_ltr_id(t.ltr.id);
    return labels_->match(heard);
}

// What this cycle decoded joins the transmission: the signal as one sample, each decoder's value
// once it is first read. Another value that two cycles agree on is another talker: this
// transmission ends where that value was first read, and the next begins there with this cycle.
void EventSource::follow(const ReceiverSnapshot& receiver, const Moment& at) {
    if (const std::optional<Moment> since = talker_changed(receiver, at)) {
        end(EndReason::talker_changed, at, *since);
        open(receiver, *since);
    }
    Transmission& t = *open_;
    // A cycle whose frequency is in doubt may belong to another transmission: its signal is left.
    if (receiver.signal_dbm && frequency_.settled()) {
        const int dbm = *receiver.signal_dbm;
        t.peak_dbm = t.signal_samples == 0 ? dbm : std::max(t.peak_dbm, dbm);
        t.signal_sum_dbm += dbm;
        ++t.signal_samples;
    }
    bool filled = false;
    const auto fill = [&filled](std::string& held, const std::string& read) {
        if (!held.empty() || read.empty()) return;
        held = read;
        filled = true;
    };
    fill(t.ctcss, receiver.ctcss);
    fill(t.dcs, receiver.dcs);
    if (!receiver.ltr.empty() && (t.ltr.empty() || receiver.ltr.id == t.ltr.id)) {
        filled = filled || t.ltr.empty();
        t.ltr = receiver.ltr;
    }
    if (!filled || !told_) return;
    const LabelMatch match = labelled(t);
    if (match == LabelMatch{t.label, t.watch}) return;
    t.label = match.label;
    t.watch = match.watch;
    tell({.kind = EventKind::transmission_labelled, .at = at, .transmission = &t});
}

// The cycle where another talker's value was first read, once a second cycle agrees on it. A
// value that comes or goes for a cycle, or comes back, is no other talker.
std::optional<Moment> EventSource::talker_changed(const ReceiverSnapshot& receiver,
                                                  const Moment& at) {
    const Transmission& t = *open_;
    const std::string* held[] = {&t.ctcss, &t.dcs, &t.ltr.id};
    const std::string* read[] = {&receiver.ctcss, &receiver.dcs, &receiver.ltr.id};
    std::optional<Moment> since;
    for (int i = 0; i < DECODERS; ++i) {
        std::optional<Change>& change = changes_[i];
        if (held[i]->empty() || read[i]->empty() || *read[i] == *held[i]) {
            change.reset();
            continue;
        }
        if (change && change->value == *read[i]) {
            if (!since || change->since.seconds < since->seconds) since = change->since;
        } else {
            change = Change{*read[i], at};
        }
    }
    return since;
}

void EventSource::end(EndReason reason, const Moment& at, const Moment& until) {
    if (!told_) tell_began(at);
    end_dtmf_group(at);
    open_->duration_seconds = until.seconds - open_->start.seconds;
    tell({.kind = EventKind::transmission_ended,
          .at = at,
          .transmission = &*open_,
          .end_reason = reason});
    open_.reset();
    told_ = false;
}

void EventSource::hear(const std::string& digits, const Moment& at) {
    for (const char digit : digits) {
        if (group_.size() >= DTMF_GROUP_MAX) end_dtmf_group(at);
        if (open_ && open_->dtmf.size() < DTMF_TRANSMISSION_MAX) {
            // An empty group_ means this digit starts a new group, hence the space.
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
