// What the command line asked to be done on each transmission: commands run at its start and
// end (all of them, or the watched ones), a recording command that lasts as long as it does,
// the receiver's tape relay for the watched ones, and the terminal's bell for them. What was
// heard reaches a command only through its environment, never through its text.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "children/child_processes.h"
#include "events/event_sink.h"
#include "events/troubles.h"

namespace telvyra {

struct ActionCommands {
    std::string on_transmission, on_watch, record_command; // empty: none
    bool record_watched = false; // the recording command for watched transmissions only
    bool tape_on_watch = false;
    bool bell = false; // a screen to ring on
    bool any() const;
};

// TELVYRA_EVENT ("start" or "end") and what was heard, as NAME=VALUE entries.
std::vector<std::string> transmission_environment(const Transmission& transmission, bool ended);

class TransmissionActions final : public EventSink {
  public:
    // A command still running this long after its transmission ended is ended.
    static constexpr double LINGER_SECONDS = 60.0;

    TransmissionActions(const ActionCommands& commands, CommandRunner& children,
                        Troubles& troubles);

    void on_event(const Event& event) override;
    // The children's report of one that ended.
    void child_ended(const ChildEnded& ended);

    // What the operating loop does for the actions after the cycle: the tape relay on or off,
    // the bell.
    std::optional<bool> take_tape_relay();
    bool take_bell();

  private:
    struct Started {
        int id;
        const char* option;
    };
    void run(const char* option, const std::string& command, const Transmission& t, bool ended);
    void watched_began(const Transmission& t);
    void report(const std::string& text);

    ActionCommands commands_;
    CommandRunner& children_;
    Troubles& troubles_;
    std::vector<Started> started_; // by id, until each has ended
    std::vector<int> of_transmission_; // started for the transmission in progress
    std::optional<int> recording_;
    bool watched_ = false; // the transmission in progress is watched and acted on as such
    bool tape_on_ = false;
    std::optional<bool> tape_wish_;
    bool bell_ = false;
    bool crowded_told_ = false;
};

} // namespace telvyra
