// The records of a run, assembled from the command line's files.
#include "app/records.h"

#include "app/picture_snapshot.h"
#include "app/picture_state.h"
#include "events/activity_log.h"
#include "events/announcements.h"
#include "events/frame_trace.h"
#include "host/append_file.h"
#include "host/clock.h"
#include "host/local_time.h"
#include "host/whole_file.h"

namespace telvyra {

namespace {
constexpr int STANDARD_OUTPUT = 1;
constexpr std::size_t HEADING_LONGEST = 256; // more than either heading of the log
} // namespace

Moment moment_now() {
    return {monotonic_seconds(), local_time_now()};
}

void Records::Listeners::on_event(const Event& event) {
    files_.on_event(event);
    if (history_ != nullptr) history_->on_event(event);
    if (actions_ != nullptr) actions_->on_event(event);
}

Records::Records(const RecordFiles& files, LabelFile* labels,
                 std::unique_ptr<TransmissionActions> actions)
    : actions_(std::move(actions)), listeners_(sinks_, files.history, actions_.get()),
      keeps_history_(files.history != nullptr), labels_(labels) {
    if (!files.log_path.empty()) {
        // A log keeps the columns its heading has; a new one has the label column with labels.
        const bool label_column = log_label_column(first_line_of(files.log_path, HEADING_LONGEST))
                                      .value_or(files.labels);
        sinks_.add(std::make_unique<ActivityLog>(std::make_unique<AppendFile>(files.log_path),
                                                 label_column));
    }
    if (!files.trace_path.empty())
        sinks_.add(std::make_unique<FrameTrace>(std::make_unique<AppendFile>(files.trace_path),
                                                moment_now()));
    if (!files.announce_path.empty())
        sinks_.add(
            std::make_unique<Announcements>(std::make_unique<AppendFile>(files.announce_path)));
    else if (files.announce_on_standard_output)
        sinks_.add(std::make_unique<Announcements>(
            AppendFile::descriptor(STANDARD_OUTPUT, "standard output")));
    if (std::unique_ptr<ServiceSocket> socket = ServiceSocket::from_environment()) {
        auto notifier = std::make_unique<ServiceNotifier>(std::move(socket));
        service_ = notifier.get();
        sinks_.add(std::move(notifier));
    }
    stream_ = &idle_stream_;
    if (!files.events_path.empty() || files.event_stream) {
        auto stream = std::make_unique<EventStream>();
        stream_ = stream.get();
        sinks_.add(std::move(stream));
    }
    if (!files.events_path.empty()) {
        event_file_ = std::make_unique<EventFile>(std::make_unique<AppendFile>(files.events_path));
        stream_->subscribe(*event_file_);
    }
    if (active() || files.history != nullptr || labels != nullptr || actions_ != nullptr)
        source_.emplace(listeners_, labels != nullptr ? &labels->table() : nullptr);
}

void Records::searching(const std::string& device) {
    if (service_ != nullptr) service_->searching(device);
}

std::string Records::take_problem() {
    const std::string problem = sinks_.take_problem();
    if (!problem.empty() || !event_file_) return problem;
    return event_file_->take_problem();
}

void Records::after_poll_cycle(const ReceiverPicture& picture, const std::string& dtmf) {
    if (!source_) return;
    ReceiverSnapshot snapshot = snapshot_of(picture, dtmf);
    if (picture.frequency_writes != frequency_writes_seen_)
        snapshot.frequency_written_hz = picture.frequency_written_hz;
    frequency_writes_seen_ = picture.frequency_writes;
    const Moment now = moment_now();
    source_->cycle(snapshot, now);
    if (labels_ != nullptr) labels_->look(now.seconds);
    if (stream_ != &idle_stream_)
        stream_->cycle(state_of(picture, current_label(picture.frequency_hz)), dtmf, now);
    tell_troubles();
}

std::optional<std::string> Records::current_label(uint32_t frequency_hz) const {
    if (labels_ == nullptr) return std::nullopt;
    if (const Transmission* heard = in_progress()) return heard->label;
    HeardKeys heard;
    heard.frequency_hz = frequency_hz;
    return labels_->table().match(heard).label;
}

void Records::link_lost() {
    if (!source_) return;
    source_->link_lost(moment_now());
    sinks_.flush();
    tell_troubles();
}

void Records::program_ended() {
    if (!source_) return;
    source_->program_ended(moment_now());
    sinks_.flush();
    tell_troubles();
}

void Records::tell_troubles() {
    if (troubles_ == nullptr) return;
    for (std::string trouble = take_problem(); !trouble.empty(); trouble = take_problem())
        troubles_->append("telvyra: " + trouble + "\n");
    if (kept_troubles_ == nullptr) return;
    const auto tell = [this](TroubleSource source, std::string& told) {
        const std::string& now = kept_troubles_->of(source);
        if (now != told && !now.empty()) troubles_->append("telvyra: " + now + "\n");
        told = now;
    };
    tell(TroubleSource::labels, told_labels_);
    tell(TroubleSource::command, told_command_);
}

} // namespace telvyra
