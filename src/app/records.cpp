// The records of a run, assembled from the command line's files.
#include "app/records.h"

#include "app/picture_snapshot.h"
#include "events/activity_log.h"
#include "events/announcements.h"
#include "events/frame_trace.h"
#include "platform/append_file.h"
#include "platform/clock.h"
#include "platform/local_time.h"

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
    if (active()) source_.emplace(sinks_);
}

void Records::after_poll_cycle(const ReceiverPicture& picture, const std::string& dtmf) {
    if (!source_) return;
    ReceiverSnapshot snapshot = snapshot_of(picture, dtmf);
    if (picture.frequency_writes != frequency_writes_seen_)
        snapshot.frequency_written_hz = picture.frequency_written_hz;
    frequency_writes_seen_ = picture.frequency_writes;
    source_->cycle(snapshot, moment_now());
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
