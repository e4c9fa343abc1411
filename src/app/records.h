// The records the command line asked this run to keep (activity log, frame trace,
// announcements, the JSON event stream for its file and the control clients), and the notices to
// the service manager when one runs the program: the sinks, the event source over them, and the
// troubles of their files. Without any of them nothing is built and each call returns at once.
#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/label_file.h"
#include "app/transmission_actions.h"
#include "events/event_sinks.h"
#include "events/event_source.h"
#include "events/service_notifier.h"
#include "host/local_time.h"
#include "events/troubles.h"
#include "host/line_output.h"
#include "json_events/event_file.h"
#include "json_events/event_stream.h"
#include "receiver/receiver_picture.h"

namespace telvyra {

struct RecordFiles {
    std::string log_path, trace_path, announce_path; // empty: not kept
    bool announce_on_standard_output = false;        // when announce_path is empty
    std::string events_path;                         // empty: not kept
    bool event_stream = false; // the stream is kept for its clients even without a file
    // Hears the transmissions beside the files (the views' history); none: nobody.
    EventSink* history = nullptr;
    bool labels = false; // labels are read: a new log has the label column
};

class Records {
  public:
    // The troubles of the files go into troubles, for the trouble row. labels: what names each
    // transmission (looked at again after each cycle), or none; actions: what is done on each,
    // or none.
    // The service manager's notifier, when there is one, waits in the loop.
    Records(const RecordFiles& files, Troubles& troubles, PollClients& loop,
            LabelFile* labels = nullptr, std::unique_ptr<TransmissionActions> actions = nullptr);
    Records(const Records&) = delete;
    Records& operator=(const Records&) = delete;

    // Whether a record is kept: only then do the link's frames go to the sinks.
    bool active() const { return !sinks_.empty(); }
    bool keeps_history() const { return keeps_history_; }
    bool labelled() const { return labels_ != nullptr; }
    // The transmission that has begun and not ended; none between them (or with no records).
    const Transmission* in_progress() const { return source_ ? source_->in_progress() : nullptr; }
    // With labels: the label of the transmission in progress, else of the frequency alone (empty
    // when no row names it); none without labels.
    std::optional<std::string> current_label(uint32_t frequency_hz) const;
    // What the transmissions ask of the receiver and the terminal; none without actions.
    TransmissionActions* actions() { return actions_.get(); }
    // The frame trace's events, as the link reports them.
    EventSink& sinks() { return sinks_; }
    // "--log FILE: REASON" for the first file that could not be opened; empty when all were.
    const std::string& refusal() const { return refusal_; }
    // The JSON event stream: its listeners hear nothing unless the command line asked for it.
    EventStream& events() { return *stream_; }

    // The search for the receiver has started on the device (a path or a network name).
    void searching(const std::string& device);
    // After each poll cycle the link carried through; dtmf: the digits the cycle read.
    void after_poll_cycle(const ReceiverPicture& picture, const std::string& dtmf);
    // Both also write out what the sinks have gathered.
    void link_lost();
    void program_ended();
    // The files let go of and opened again by their names, as after a log rotation.
    void reopen();

    // Brings the troubles of the files up to date; also told on the output given to
    // tell_troubles_on, once when each begins and once when it goes.
    void report();
    void tell_troubles_on(LineOutput& output) { told_on_ = &output; }
    // For the end of the run: one line for each file that lost lines.
    std::vector<std::string> losses();

  private:
    // Each file kept, with the source its troubles are told under.
    template <typename Visit> void each_output(Visit visit);

    // The event source tells the files, the history and the actions alike.
    class Listeners final : public EventSink {
      public:
        Listeners(EventSink& files, EventSink* history, EventSink* actions)
            : files_(files), history_(history), actions_(actions) {}
        void on_event(const Event& event) override;
        void flush() override { files_.flush(); }

      private:
        EventSink& files_;
        EventSink* history_;
        EventSink* actions_;
    };

    EventSinks sinks_;
    std::unique_ptr<TransmissionActions> actions_;
    Listeners listeners_;
    bool keeps_history_ = false;
    EventStream* stream_ = nullptr; // among the sinks, or the idle one below
    EventStream idle_stream_;
    std::unique_ptr<EventFile> event_file_;
    std::optional<EventSource> source_;
    Troubles& troubles_;
    std::string refusal_;
    LineOutput* told_on_ = nullptr;
    std::array<bool, TROUBLE_SOURCES> told_{}; // a trouble told that has not gone yet
    std::array<std::string, 2> told_kept_; // the labels' and the commands' troubles last told
    uint32_t frequency_writes_seen_ = 0;   // of the picture, at the cycle before
    LabelFile* labels_ = nullptr;
    ServiceNotifier* service_ = nullptr; // one of the sinks, under a service manager
    LocalClock local_clock_;
};

// Now, as the events are stamped, the local time on the clock given.
Moment moment_now(LocalClock& clock);

} // namespace telvyra
