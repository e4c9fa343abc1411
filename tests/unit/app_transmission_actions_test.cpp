// What is done on each transmission: the events of transmissions in, the commands started and
// ended, the tape relay and the bell out, through a runner that records what it is asked.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "app/transmission_actions.h"
#include "host/clock.h"

using namespace telvyra;

namespace {

// Starts no process. It writes each request into one list in the order it came, so a test can
// compare the whole sequence, and gives out ids so that an ending can be matched to the command it
// is for.
class RecordingRunner final : public CommandRunner {
  public:
    ChildStarted start(const std::string& command, const std::vector<std::string>& environment,
                       const std::vector<std::string>& hidden) override {
        // A refusal leaves no entry in the list and uses up no id.
        if (full) return {ChildStart::too_many, 0, ""};
        const auto event = std::find_if(environment.begin(), environment.end(), [](auto& e) {
            return e.rfind("TELVYRA_EVENT=", 0) == 0;
        });
        // "TELVYRA_EVENT=" is 14 characters long, so what follows is the value alone, such as
        // "start" or "end".
        told.push_back("start " + command + " " + event->substr(14));
        hidden_names = hidden;
        commands[next] = command;
        return {ChildStart::started, next++, ""};
    }
    void end(int id) override { told.push_back("end " + commands[id]); }
    void end_at(int id, double seconds) override {
        // The deadline is an absolute time on the monotonic clock. A moment has passed since it
        // was worked out, so a 60 second limit arrives here as slightly less than 60; any other
        // limit is written as " ?" and fails the comparison.
        const double in = seconds - monotonic_seconds();
        told.push_back("end " + commands[id] + (in > 59.0 && in <= 60.0 ? " in 60 s" : " ?"));
    }
    std::vector<std::string> told;
    std::vector<std::string> hidden_names;
    bool full = false;

  private:
    std::map<int, std::string> commands;
    int next = 1;
};

enum class Step { began, labelled, ended };
struct Case {
    const char* name;
    ActionCommands commands;
    std::vector<std::pair<Step, bool>> steps; // each with whether it is watched by then
    std::vector<std::string> told;
};

// The three texts are the commands for each transmission, for watched ones and for the recording.
// The fourth value limits the recording to watched transmissions; the last two ask for the tape
// relay and the bell.
const ActionCommands ALL = {"tx", "watch", "rec", false, true, true};
const ActionCommands RECORD_WATCHED = {"", "", "rec", true, false, false};

// The order of the expected lines is part of the test. At the end of a transmission the recording
// is ended at once, the commands from its start get their 60 seconds, and then the end commands
// are started, each with a limit of its own.
const std::vector<Case> CASES = {
    {"each transmission: its command at the start and at the end, each ended 60 s after",
     {"tx", "", "", false, false, false},
     {{Step::began, false}, {Step::ended, false}},
     {"start tx start", "end tx in 60 s", "start tx end", "end tx in 60 s"}},
    {"a watched one: the recording for as long as it lasts, the watch's commands, tape, bell",
     ALL,
     {{Step::began, true}, {Step::ended, true}},
     {"start tx start", "start rec start", "start watch start", "tape on", "bell", "end rec",
      "end tx in 60 s", "end watch in 60 s", "start tx end", "end tx in 60 s", "start watch end",
      "end watch in 60 s", "tape off"}},
    {"an unwatched one with every action asked: only what is for all",
     ALL,
     {{Step::began, false}, {Step::ended, false}},
     {"start tx start", "start rec start", "end rec", "end tx in 60 s", "start tx end",
      "end tx in 60 s"}},
    {"the recording for watched ones only",
     RECORD_WATCHED,
     {{Step::began, false}, {Step::ended, false}, {Step::began, true}, {Step::ended, true}},
     {"start rec start", "end rec"}},
    {"watched once a tone decoded late named it: the watch's actions begin then",
     {"", "watch", "rec", true, true, true},
     {{Step::began, false}, {Step::labelled, true}, {Step::ended, true}},
     {"start rec start", "start watch start", "tape on", "bell", "end rec", "end watch in 60 s",
      "start watch end", "end watch in 60 s", "tape off"}},
};

TEST(TransmissionActionsTest, EventsOfTransmissionsStartAndEndTheirCommands) {
    for (const Case& c : CASES) {
        RecordingRunner runner;
        Troubles troubles;
        TransmissionActions actions(c.commands, runner, troubles);
        // One object serves all the steps of a case, with its watch flag changed before each
        // event, as happens when a late tone names a transmission already under way.
        Transmission t;
        for (const auto& [step, watched] : c.steps) {
            t.watch = watched;
            const EventKind kind = step == Step::began      ? EventKind::transmission_began
                                   : step == Step::labelled ? EventKind::transmission_labelled
                                                            : EventKind::transmission_ended;
            actions.on_event({.kind = kind, .transmission = &t});
            // As the operating loop takes them after each cycle.
            if (const std::optional<bool> relay = actions.take_tape_relay())
                runner.told.push_back(*relay ? "tape on" : "tape off");
            // Taken after the relay, so "bell" follows "tape on" in the list.
            if (actions.take_bell()) runner.told.push_back("bell");
        }
        EXPECT_EQ(runner.told, c.told) << c.name;
        // Whenever a command was started, the password's variable must be first among the names to
        // keep from it.
        EXPECT_EQ(runner.hidden_names.empty() ? "" : runner.hidden_names[0],
                  runner.told.empty() ? "" : "TELVYRA_MQTT_PASSWORD")
            << c.name;
        EXPECT_EQ(troubles.newest(), "") << c.name;
    }
}

TEST(TransmissionActionsTest, ACommandNotStartedForWantOfRoomIsToldOnce) {
    RecordingRunner runner;
    runner.full = true;
    Troubles troubles;
    TransmissionActions actions({"tx", "", "", false, false, false}, runner, troubles);
    Transmission t;
    actions.on_event({.kind = EventKind::transmission_began, .transmission = &t});
    EXPECT_EQ(troubles.of(TroubleSource::command),
              "Command: --on-transmission not started: 4 commands still running");
    // Empties the row, so that a second telling of the same refusal would show up in it.
    troubles.clear(TroubleSource::command);
    actions.on_event({.kind = EventKind::transmission_ended, .transmission = &t});
    EXPECT_EQ(troubles.of(TroubleSource::command), "") << "told again";
    // A start that succeeds ends the run of refusals, which makes the next refusal news again.
    runner.full = false;
    actions.on_event({.kind = EventKind::transmission_began, .transmission = &t});
    runner.full = true;
    actions.on_event({.kind = EventKind::transmission_ended, .transmission = &t});
    EXPECT_EQ(troubles.of(TroubleSource::command),
              "Command: --on-transmission not started: 4 commands still running")
        << "a new run of refusals after a start is told anew";
}

} // namespace
