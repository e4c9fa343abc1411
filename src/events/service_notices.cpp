// The status line follows the receiver as the events show it: the frequency, modulation and
// squelch once it has been found, the device searched on while it is lost.
#include "events/service_notices.h"

#include <algorithm>
#include <cstdio>

namespace telvyra {

namespace {

// Works out what to tell the service manager and when, but sends nothing itself. searching and
// on_event replace the newest status; take_due compares it with the one last told, joins the parts
// that are due into one message and marks them as told. The caller must therefore send what it
// gets, and pass times of one clock throughout. due_in applies the same conditions to say how long
// the caller may wait.
struct ModulationWords {
    Modulation modulation;
    const char* words;
};

constexpr ModulationWords MODULATION_WORDS[] = {
    {Modulation::narrow_fm, "narrow FM"},
    {Modulation::wide_fm, "wide FM"},
    {Modulation::am, "AM"},
};

const char* words_of(Modulation modulation) {
    for (const ModulationWords& entry : MODULATION_WORDS)
        if (entry.modulation == modulation) return entry.words;
    return "";
}

} // namespace

std::string service_status_text(const ReceiverSnapshot& receiver) {
    char frequency[32];
    // The fraction is in steps of 100 Hz, cut off rather than rounded: 146520000 gives 146 and
    // 520000 / 100 = 5200, so "146.5200 MHz".
    std::snprintf(frequency, sizeof frequency, "%u.%04u MHz", receiver.frequency_hz / 1000000u,
                  receiver.frequency_hz % 1000000u / 100u);
    return std::string(frequency) + " " + words_of(receiver.modulation) + ", squelch " +
           (receiver.squelch_open ? "open" : "closed");
}

// An interval of 30 seconds gives a ping every 15. Zero or less turns the watchdog off.
ServiceNotices::ServiceNotices(double watchdog_seconds)
    : watchdog_every_(watchdog_seconds > 0.0 ? watchdog_seconds / 2.0 : 0.0) {}

void ServiceNotices::searching(const std::string& device) {
    ready_ = true;
    device_ = device;
    status_ = "searching on " + device;
}

void ServiceNotices::on_event(const Event& event) {
    switch (event.kind) {
    case EventKind::link_found:
    case EventKind::frequency_changed:
    case EventKind::modulation_changed:
    case EventKind::emulation_switched:
        if (event.receiver != nullptr) status_ = service_status_text(*event.receiver);
        break;
    case EventKind::transmission_began:
    case EventKind::transmission_ended:
        if (event.transmission != nullptr && event.kind == EventKind::transmission_began) {
            // The event brings a transmission, not a snapshot, so one is made up with just the
            // fields the status text reads.
            ReceiverSnapshot heard;
            heard.frequency_hz = event.transmission->frequency_hz;
            heard.modulation = event.transmission->modulation;
            heard.squelch_open = true;
            status_ = service_status_text(heard);
        } else if (const std::size_t open = status_.rfind(", squelch open");
                   open != std::string::npos && event.end_reason == EndReason::squelch_closed) {
            // Only the tail changes, so frequency and modulation stay as told. A status without an
            // open squelch, such as a search, is left alone.
            status_.replace(open, std::string::npos, ", squelch closed");
        }
        break;
    case EventKind::link_lost:
        if (!device_.empty()) status_ = "searching on " + device_;
        break;
    default:
        break;
    }
}

// A status that changes and changes back before it is told equals the told one again, and nothing
// goes out.
bool ServiceNotices::status_due(double now) const {
    return !status_.empty() && status_ != status_told_ &&
           now - status_told_at_ >= SERVICE_STATUS_SECONDS;
}

bool ServiceNotices::watchdog_due(double now) const {
    return watchdog_every_ > 0.0 && now - watchdog_told_at_ >= watchdog_every_;
}

std::string ServiceNotices::take_due(double now) {
    std::string message;
    if (ready_ && !ready_told_) {
        message += "READY=1\n";
        ready_told_ = true;
    }
    // Together with READY=1 the status goes out without waiting for its second to pass.
    if (status_due(now) || (!message.empty() && status_ != status_told_)) {
        message += "STATUS=" + status_ + "\n";
        status_told_ = status_;
        status_told_at_ = now;
    }
    if (watchdog_due(now)) {
        message += "WATCHDOG=1\n";
        watchdog_told_at_ = now;
    }
    return message;
}

double ServiceNotices::due_in(double now) const {
    bool any = false;
    double first = 0.0;
    // Keeps the earliest of the times offered, as a wait counted from now.
    auto consider = [&](double at) {
        first = any ? std::min(first, at - now) : at - now;
        any = true;
    };
    if (ready_ && !ready_told_) consider(now);
    if (!status_.empty() && status_ != status_told_)
        consider(status_told_at_ + SERVICE_STATUS_SECONDS);
    if (watchdog_every_ > 0.0) consider(watchdog_told_at_ + watchdog_every_);
    if (!any) return -1.0;
    // Something overdue gives 0, because a negative result means that nothing is waiting.
    return std::max(first, 0.0);
}

} // namespace telvyra
