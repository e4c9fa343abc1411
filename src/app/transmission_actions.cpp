// Starting and ending the commands of each transmission, and the tape relay and bell for the
// watched ones.
#include "app/transmission_actions.h"

#include <cstdio>

#include "events/activity_log.h"
#include "events/iso_time.h"
#include "events/modulation_names.h"
#include "host/clock.h"

namespace telvyra {

namespace {

// The program's own secrets, which no command inherits.
const std::vector<std::string>& hidden_from_commands() {
    // Built at the first call and kept for the whole run, so the reference returned stays valid. A
    // variable added here is withheld from each command, since run passes this list at every
    // start.
    static const std::vector<std::string> names = {"TELVYRA_MQTT_PASSWORD"};
    return names;
}

// The shell's own words for a command it could not run.
constexpr int NOT_EXECUTABLE = 126, NOT_FOUND = 127;

std::string tenths(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

} // namespace

bool ActionCommands::any() const {
    // record_watched is not counted: it only narrows when record_command runs and asks for nothing
    // by itself.
    return !on_transmission.empty() || !on_watch.empty() || !record_command.empty() ||
           tape_on_watch || bell;
}

// The same names are present at the start and at the end, so a command need not test whether one
// exists. What is not known is empty: at the start TELVYRA_DURATION_S has no value, while at the
// end 12.34 seconds become 12.3.
std::vector<std::string> transmission_environment(const Transmission& t, bool ended) {
    return {
        std::string("TELVYRA_EVENT=") + (ended ? "end" : "start"),
        "TELVYRA_START=" + iso_local_time(t.start.local),
        "TELVYRA_DURATION_S=" + (ended ? tenths(t.duration_seconds) : std::string()),
        "TELVYRA_FREQUENCY_HZ=" + std::to_string(t.frequency_hz),
        std::string("TELVYRA_MODE=") + modulation_name(t.modulation),
        "TELVYRA_CTCSS_HZ=" + t.ctcss,
        "TELVYRA_DCS=" + t.dcs,
        "TELVYRA_LTR_AREA=" + t.ltr.area,
        "TELVYRA_LTR_GOTO=" + t.ltr.go_to,
        "TELVYRA_LTR_HOME=" + t.ltr.home,
        "TELVYRA_LTR_ID=" + t.ltr.id,
        "TELVYRA_LTR_FREE=" + t.ltr.free,
        "TELVYRA_DTMF=" + t.dtmf,
        "TELVYRA_LABEL=" + t.label,
        std::string("TELVYRA_WATCH=") + (t.watch ? "1" : "0"),
    };
}

TransmissionActions::TransmissionActions(const ActionCommands& commands, CommandRunner& children,
                                         Troubles& troubles)
    : commands_(commands), children_(children), troubles_(troubles) {}

// The commands share one trouble source, so a new text takes the place of the one before.
void TransmissionActions::report(const std::string& text) {
    troubles_.set(TroubleSource::command, "Command: " + text);
}

// Starts one command and files its id by purpose. A command for the start joins of_transmission_,
// to be dealt with when the transmission ends; one for the end gets its time limit at once, since
// no later event would set it. A failure is only reported, never returned.
void TransmissionActions::run(const char* option, const std::string& command,
                              const Transmission& t, bool ended) {
    if (command.empty()) return;
    const ChildStarted started =
        children_.start(command, transmission_environment(t, ended), hidden_from_commands());
    switch (started.verdict) {
    case ChildStart::started:
        // A successful start ends the crowded spell, so the next refusal for too many children is
        // reported again; further refusals within one spell are silent.
        crowded_told_ = false;
        // The option is kept as a bare pointer until the child ends, so callers must pass a string
        // that lives that long, as the literals here do.
        started_.push_back({started.id, option});
        if (ended)
            children_.end_at(started.id, monotonic_seconds() + LINGER_SECONDS);
        else
            of_transmission_.push_back(started.id);
        return;
    case ChildStart::too_many:
        if (!crowded_told_)
            report(std::string(option) + " not started: " +
                   std::to_string(CommandRunner::MOST) + " commands still running");
        crowded_told_ = true;
        return;
    case ChildStart::failed:
        report(std::string(option) + ": " + started.reason);
        return;
    }
}

void TransmissionActions::watched_began(const Transmission& t) {
    watched_ = true;
    bell_ = commands_.bell;
    run("--on-watch", commands_.on_watch, t, false);
    if (commands_.tape_on_watch) {
        tape_wish_ = true;
        // tape_wish_ is used up by the operating loop, so tape_on_ separately remembers that this
        // transmission owes the relay an off.
        tape_on_ = true;
    }
}

// The three transmission kinds need event.transmission to be set, as it is dereferenced without a
// test. Other kinds leave the state untouched.
void TransmissionActions::on_event(const Event& event) {
    const Transmission* t = event.transmission;
    switch (event.kind) {
    case EventKind::transmission_began:
        watched_ = false;
        of_transmission_.clear();
        run("--on-transmission", commands_.on_transmission, *t, false);
        if (!commands_.record_watched || t->watch) {
            const std::size_t before = of_transmission_.size();
            run("--record-command", commands_.record_command, *t, false);
            // run returns nothing, but it appends an id only when a start command really started.
            // A list grown from 1 to 2 means the recorder runs and its id is last; an unchanged
            // one leaves recording_ empty.
            if (of_transmission_.size() > before) recording_ = of_transmission_.back();
        }
        if (t->watch) watched_began(*t);
        return;
    case EventKind::transmission_labelled:
        // A decoder that filled in late made it a watched one.
        if (!t->watch || watched_) return;
        // With record_watched, an unwatched beginning started no recorder, so it starts now.
        // Without it the recorder was already tried at the beginning and must not be started
        // twice.
        if (commands_.record_watched && !recording_) {
            const std::size_t before = of_transmission_.size();
            run("--record-command", commands_.record_command, *t, false);
            if (of_transmission_.size() > before) recording_ = of_transmission_.back();
        }
        watched_began(*t);
        return;
    case EventKind::transmission_ended: {
        if (recording_) {
            // The recorder is ended at once, and its id leaves the list so that the loop below
            // does not also give it a time limit. The other commands may run on for
            // LINGER_SECONDS.
            children_.end(*recording_);
            std::erase(of_transmission_, *recording_);
        }
        recording_.reset();
        const double linger = monotonic_seconds() + LINGER_SECONDS;
        for (const int id : of_transmission_) children_.end_at(id, linger);
        of_transmission_.clear();
        // The end commands run after the list is cleared, and run does not add them to it, so
        // nothing carries over into the next transmission.
        run("--on-transmission", commands_.on_transmission, *t, true);
        if (watched_) run("--on-watch", commands_.on_watch, *t, true);
        // If the loop has not yet taken the on wish, this replaces it and only the off is seen.
        if (tape_on_) tape_wish_ = false;
        tape_on_ = false;
        watched_ = false;
        return;
    }
    default:
        return;
    }
}

// The entry in started_ gives the option to name in the report. Only statuses 126 and 127 are
// reported; an exit with 0 clears whatever command trouble stands, and any other end leaves it
// standing.
void TransmissionActions::child_ended(const ChildEnded& ended) {
    const char* option = "";
    for (auto it = started_.begin(); it != started_.end(); ++it)
        if (it->id == ended.id) {
            option = it->option;
            started_.erase(it);
            break;
        }
    if (ended.exited && ended.status == NOT_FOUND)
        report(std::string(option) + ": not found");
    else if (ended.exited && ended.status == NOT_EXECUTABLE)
        report(std::string(option) + ": not executable");
    else if (ended.exited && ended.status == 0)
        troubles_.clear(TroubleSource::command);
}

// Each wish is handed out once. An empty result means leave the relay as it is, which differs from
// false, a wish to turn it off.
std::optional<bool> TransmissionActions::take_tape_relay() {
    std::optional<bool> wish = tape_wish_;
    tape_wish_.reset();
    return wish;
}

bool TransmissionActions::take_bell() {
    const bool ring = bell_;
    bell_ = false;
    return ring;
}

} // namespace telvyra
