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

namespace telvyra {

namespace {
constexpr int STANDARD_OUTPUT = 1;
} // namespace

Moment moment_now() {
    return {monotonic_seconds(), local_time_now()};
}

Records::Records(const RecordFiles& files) {
    if (!files.log_path.empty())
        sinks_.add(std::make_unique<ActivityLog>(std::make_unique<AppendFile>(files.log_path)));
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
    if (active()) source_.emplace(sinks_);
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
    const Moment now = moment_now();
    source_->cycle(snapshot_of(picture, dtmf), now);
    if (stream_ != &idle_stream_) stream_->cycle(state_of(picture), dtmf, now);
    tell_troubles();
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
}

} // namespace telvyra
