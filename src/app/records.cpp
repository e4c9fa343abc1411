// The records of a run, assembled from the command line's files.
#include "app/records.h"

#include "app/picture_snapshot.h"
#include "app/picture_state.h"
#include "events/activity_log.h"
#include "events/announcements.h"
#include "events/frame_trace.h"
#include "events/output_troubles.h"
#include "host/append_file.h"
#include "host/clock.h"
#include "host/local_time.h"
#include "host/whole_file.h"

namespace telvyra {

namespace {
constexpr int STANDARD_OUTPUT = 1;
constexpr std::size_t HEADING_LONGEST = 256; // more than either heading of the log
} // namespace

// The monotonic seconds and the local time are read one after the other, so both parts of a Moment
// belong to the same instant.
Moment moment_now(LocalClock& clock) {
    return {monotonic_seconds(), clock.now()};
}

// The files hear an event first, so it has reached the sinks before the actions start a command
// for it. The history and the actions may each be null.
void Records::Listeners::on_event(const Event& event) {
    files_.on_event(event);
    if (history_ != nullptr) history_->on_event(event);
    if (actions_ != nullptr) actions_->on_event(event);
}

// listeners_ keeps the bare pointer actions_.get(), which works because the header declares
// actions_ before listeners_: members are built in that order, whatever the order here. Moving the
// declaration would hand over a null pointer.
Records::Records(const RecordFiles& files, Troubles& troubles, PollClients& loop,
                 LabelFile* labels, std::unique_ptr<TransmissionActions> actions)
    : actions_(std::move(actions)), listeners_(sinks_, files.history, actions_.get()),
      keeps_history_(files.history != nullptr), troubles_(troubles), labels_(labels) {
    // Opened before anything else is done with it, so a file that cannot be opened ends the
    // run before it begins.
    const auto opened = [this](const std::string& path, const char* option) {
        auto file = std::make_unique<AppendFile>(path);
        // Only the first refusal is kept. The file object is returned even when refused, so each
        // sink gets an output and the caller decides by refusal() whether the run goes on.
        if (refusal_.empty() && !file->refusal().empty())
            refusal_ = std::string(option) + " " + path + ": " + file->refusal();
        return file;
    };
    if (!files.log_path.empty()) {
        // A log keeps the columns its heading has; a new one has the label column with labels.
        const bool label_column = log_label_column(first_line_of(files.log_path, HEADING_LONGEST))
                                      .value_or(files.labels);
        // The heading was read above, before the log is opened for appending. A log begun without
        // the label column stays without it even when files.labels is now true, so its rows keep
        // matching its heading.
        sinks_.add(std::make_unique<ActivityLog>(opened(files.log_path, "--log"), label_column));
    }
    if (!files.trace_path.empty())
        sinks_.add(std::make_unique<FrameTrace>(opened(files.trace_path, "--trace"),
                                                moment_now(local_clock_)));
    if (!files.announce_path.empty())
        sinks_.add(std::make_unique<Announcements>(opened(files.announce_path, "--announce")));
    else if (files.announce_on_standard_output)
        sinks_.add(std::make_unique<Announcements>(
            AppendFile::descriptor(STANDARD_OUTPUT, "standard output")));
    if (std::unique_ptr<ServiceSocket> socket = ServiceSocket::from_environment()) {
        auto notifier = std::make_unique<ServiceNotifier>(std::move(socket), loop);
        // The bare pointer is taken before the move: sinks_ owns the notifier from the next line
        // on, and service_ stays null without a service manager's socket.
        service_ = notifier.get();
        sinks_.add(std::move(notifier));
    }
    // stream_ is never null after this, so events() has something to return. The idle stream is
    // not among the sinks, so it hears no events and does not make active() true.
    stream_ = &idle_stream_;
    if (!files.events_path.empty() || files.event_stream) {
        auto stream = std::make_unique<EventStream>();
        stream_ = stream.get();
        sinks_.add(std::move(stream));
    }
    if (!files.events_path.empty()) {
        event_file_ = std::make_unique<EventFile>(opened(files.events_path, "--events"));
        // A non-empty events_path also satisfied the condition above, so this subscribes to the
        // real stream and not to the idle one.
        stream_->subscribe(*event_file_);
    }
    // The source is needed by the history, the labels and the actions too, even with no sink at
    // all. An empty source_ is what makes the calls below return early.
    if (active() || files.history != nullptr || labels != nullptr || actions_ != nullptr)
        source_.emplace(listeners_, labels != nullptr ? &labels->table() : nullptr);
}

void Records::searching(const std::string& device) {
    if (service_ != nullptr) service_->searching(device);
}

// The source goes first, since current_label asks it for the transmission in progress. The labels
// are looked at after it, so this cycle's transmissions were named by the table as it stood
// before.
void Records::after_poll_cycle(const ReceiverPicture& picture, const std::string& dtmf) {
    if (!source_) return;
    ReceiverSnapshot snapshot = snapshot_of(picture, dtmf);
    // The written frequency is passed on only in the cycle where the counter moved: seen 3 and now
    // 4 passes it, and 4 again in the next cycle leaves it out. The counter must be stored after
    // this test.
    if (picture.frequency_writes != frequency_writes_seen_)
        snapshot.frequency_written_hz = picture.frequency_written_hz;
    frequency_writes_seen_ = picture.frequency_writes;
    const Moment now = moment_now(local_clock_);
    source_->cycle(snapshot, now);
    if (labels_ != nullptr) labels_->look(now.seconds);
    if (stream_ != &idle_stream_)
        stream_->cycle(state_of(picture, current_label(picture.frequency_hz)), dtmf, now);
    report();
}

std::optional<std::string> Records::current_label(uint32_t frequency_hz) const {
    if (labels_ == nullptr) return std::nullopt;
    // The label of the transmission in progress goes before a match on the frequency alone, which
    // knows nothing of tones or other decoded values.
    if (const Transmission* heard = in_progress()) return heard->label;
    HeardKeys heard;
    heard.frequency_hz = frequency_hz;
    return labels_->table().match(heard).label;
}

// The order matters: the source tells its listeners first, the flush then writes out what that
// added, and the report comes last so that a failure of this very write is still told.
void Records::link_lost() {
    if (!source_) return;
    source_->link_lost(moment_now(local_clock_));
    sinks_.flush();
    report();
}

void Records::program_ended() {
    if (!source_) return;
    source_->program_ended(moment_now(local_clock_));
    sinks_.flush();
    report();
}

template <typename Visit> void Records::each_output(Visit visit) {
    sinks_.each_output(visit);
    // The event file listens to the stream and is not itself a sink, so sinks_ does not reach it
    // and it is visited here.
    if (event_file_) visit(TroubleSource::events, event_file_->output());
}

void Records::reopen() {
    each_output([](TroubleSource, LineOutput& output) { output.reopen(); });
    report();
}

void Records::report() {
    each_output([this](TroubleSource source, LineOutput& output) {
        output.look();
        const std::string text = output_trouble_text(source, output);
        troubles_.set(source, text);
        // Without an output to tell on, the told flags stay as they are, so a trouble that began
        // earlier is still told at the first report after tell_troubles_on.
        if (told_on_ == nullptr) return;
        bool& told = told_[static_cast<std::size_t>(source)];
        // A trouble lasting five cycles gives one line at the first and one recovery line when its
        // text becomes empty. A text that changes in between is not told again.
        if (!text.empty() && !told) told_on_->append("telvyra: " + text + "\n");
        if (text.empty() && told)
            told_on_->append("telvyra: " + output_recovered_text(source, output) + "\n");
        told = !text.empty();
    });
    // The label file's and the commands' troubles are kept by their owners; told here too.
    if (told_on_ == nullptr) return;
    // These two are compared by their text, not by a flag: a change from one text to another is
    // told again, while a text becoming empty is only remembered, so the same trouble coming back
    // is told anew.
    for (const TroubleSource source : {TroubleSource::labels, TroubleSource::command}) {
        const std::string& now = troubles_.of(source);
        std::string& told = told_kept_[source == TroubleSource::labels ? 0 : 1];
        if (now != told && !now.empty()) told_on_->append("telvyra: " + now + "\n");
        told = now;
    }
}

std::vector<std::string> Records::losses() {
    std::vector<std::string> lines;
    each_output([&lines](TroubleSource source, LineOutput& output) {
        const std::string text = output_losses_text(source, output);
        if (!text.empty()) lines.push_back(text);
    });
    return lines;
}

} // namespace telvyra
