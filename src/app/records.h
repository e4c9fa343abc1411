// The records the command line asked this run to keep (activity log, frame trace,
// announcements): the sinks, the event source over them, and the troubles of their files.
// Without any of them nothing is built and each call returns at once.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "events/event_sinks.h"
#include "events/event_source.h"
#include "platform/line_output.h"
#include "receiver/receiver_picture.h"

namespace telvyra {

struct RecordFiles {
    std::string log_path, trace_path, announce_path; // empty: not kept
    bool announce_on_standard_output = false;        // when announce_path is empty
};

class Records {
  public:
    explicit Records(const RecordFiles& files);
    Records(const Records&) = delete;
    Records& operator=(const Records&) = delete;

    bool active() const { return !sinks_.empty(); }
    // The frame trace's events, as the link reports them.
    EventSink& sinks() { return sinks_; }

    // After each poll cycle the link carried through; dtmf: the digits the cycle read.
    void after_poll_cycle(const ReceiverPicture& picture, const std::string& dtmf);
    // Both also write out what the sinks have gathered.
    void link_lost();
    void program_ended();

    // The newest trouble of a file, once; empty when there is none.
    std::string take_problem() { return sinks_.take_problem(); }
    // Without a screen: each trouble is told on this output as soon as it is known.
    void tell_troubles_on(LineOutput& output) { troubles_ = &output; }
    void tell_troubles();

  private:
    EventSinks sinks_;
    std::optional<EventSource> source_;
    LineOutput* troubles_ = nullptr;
    uint32_t frequency_writes_seen_ = 0; // of the picture, at the cycle before
};

// Now, as the events are stamped.
Moment moment_now();

} // namespace telvyra
