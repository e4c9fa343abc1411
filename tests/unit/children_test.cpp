// The commands the program starts beside itself, with real processes: what they inherit, the
// bound on how many run, their ending (SIGTERM to the group, then SIGKILL), and what a command
// that cannot be run is told as.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/transmission_actions.h"
#include "children/child_processes.h"
#include "host/clock.h"

using namespace telvyra;

namespace {

// A file that does not exist yet reads as an empty text, so the tests can wait for a command's
// output by asking until it is not empty.
std::string text_of(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class Children : public ::testing::Test {
  protected:
    void SetUp() override {
        // An array and not a pointer to a literal, because mkdtemp writes the name it chose over
        // the XXXXXX.
        char pattern[] = "/tmp/telvyra-children-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        // The children's object goes first, while the directory its commands write to is still
        // there.
        children_.reset();
        [[maybe_unused]] const int status = std::system(("rm -rf " + dir_).c_str());
    }
    // Runs the children's poll-loop turns until the predicate holds or the seconds pass.
    bool turn_until(const std::function<bool()>& predicate, double seconds = 5.0) {
        const double until = monotonic_seconds() + seconds;
        while (monotonic_seconds() < until) {
            if (predicate()) return true;
            // Endings are noticed in these turns: without them ended_ and the running count would
            // not move while the test waits.
            children_->poll_ready(Readiness::none);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // Asked once more after the time is up, so that a change made by the last turn still
        // counts.
        return predicate();
    }
    std::string file(const std::string& name) const { return dir_ + "/" + name; }

    std::string dir_;
    std::vector<ChildEnded> ended_;
    PollClients loop_;
    // Declared last because it uses the two members above: it is given loop_, and its callback
    // adds to ended_.
    std::unique_ptr<ChildProcesses> children_ = std::make_unique<ChildProcesses>(
        ChildOutput::discarded, [this](const ChildEnded& e) { ended_.push_back(e); }, loop_);
};

TEST_F(Children, InheritNoSecretReadNothingAndGetWhatIsSet) {
    // Both variables are set in the test's own process, which a child would normally inherit: one
    // is to be withheld, the other replaced by the value passed to start.
    setenv("TELVYRA_MQTT_PASSWORD", "hunter2", 1);
    setenv("TELVYRA_LABEL", "stale", 1);
    const ChildStarted started =
        children_->start("env > " + file("env") + "; cat > " + file("input"),
                         {"TELVYRA_LABEL=$(id)`id`", "TELVYRA_EVENT=start"},
                         {"TELVYRA_MQTT_PASSWORD"});
    // Removed before the first assertion that can leave the test, so a failure does not hand them
    // on to later tests. The child already has its environment by now.
    unsetenv("TELVYRA_MQTT_PASSWORD");
    unsetenv("TELVYRA_LABEL");
    ASSERT_EQ(started.verdict, ChildStart::started) << started.reason;
    // The cat in the command returns when its input ends, so a standard input left open would keep
    // the child running until this wait fails.
    ASSERT_TRUE(turn_until([&] { return !ended_.empty(); }));
    EXPECT_TRUE(ended_[0].exited);
    EXPECT_EQ(ended_[0].status, 0);
    const std::string env = text_of(file("env"));
    EXPECT_EQ(env.find("hunter2"), std::string::npos) << env;
    // The line breaks on both sides make this a match of the whole line. The $(id) and the
    // backquotes must arrive as plain text, not as the result of running them.
    EXPECT_NE(env.find("\nTELVYRA_LABEL=$(id)`id`\n"), std::string::npos) << env;
    EXPECT_EQ(env.find("stale"), std::string::npos) << env;
    EXPECT_EQ(text_of(file("input")), ""); // standard input is /dev/null
    EXPECT_EQ(children_->running(), 0);
}

TEST_F(Children, AtMostFourRunAndEndingReachesTheWholeGroup) {
    std::vector<int> ids;
    // Takes up every place there is, so the start after the loop is one too many.
    for (int i = 0; i < ChildProcesses::MOST; ++i) {
        // The shell's own child, in its group, writes its pid down.
        const ChildStarted started = children_->start(
            "sleep 30 & echo $! > " + file("child" + std::to_string(i)) + "; wait", {}, {});
        ASSERT_EQ(started.verdict, ChildStart::started) << started.reason;
        ids.push_back(started.id);
    }
    EXPECT_EQ(children_->start("true", {}, {}).verdict, ChildStart::too_many);
    ASSERT_TRUE(turn_until([&] { return !text_of(file("child3")).empty(); }));
    const pid_t grandchild = std::stoi(text_of(file("child0")));
    children_->end(ids[0]);
    // Waits for the ending to be reported and also for the place to be given back, which the last
    // start of this test depends on.
    EXPECT_TRUE(turn_until([&] { return ended_.size() == 1 && children_->running() == 3; }));
    // Signal 0 delivers nothing and just tests whether the process exists. The sleep was started
    // by the shell, so it is gone only if the whole group was signalled.
    EXPECT_NE(kill(grandchild, 0), 0) << "the shell's child outlived the end of its group";
    EXPECT_EQ(children_->start("true", {}, {}).verdict, ChildStart::started);
}

TEST_F(Children, OneThatIgnoresSigtermIsKilledFiveSecondsLater) {
    const double asked = monotonic_seconds();
    // An ignored signal stays ignored in what the shell starts, so the sleep does not react to
    // SIGTERM either. The file is written after the trap is set.
    const ChildStarted started =
        children_->start("trap '' TERM; echo ready > " + file("ready") + "; sleep 30 & wait", {}, {});
    ASSERT_EQ(started.verdict, ChildStart::started);
    // Without this wait SIGTERM could arrive before the trap and end the shell in the ordinary
    // way.
    ASSERT_TRUE(turn_until([&] { return !text_of(file("ready")).empty(); }));
    children_->end_at(started.id, asked + 0.2);
    // This wait is meant to run out: SIGTERM is due 0.2 s after the start and SIGKILL five seconds
    // after that, so at 3 s the child must still be running. The next 4 s reach past the kill.
    EXPECT_FALSE(turn_until([&] { return children_->running() == 0; }, 3.0));
    EXPECT_TRUE(turn_until([&] { return children_->running() == 0; }, 4.0));
    const double took = monotonic_seconds() - asked;
    // With five seconds to the kill the bound is 5.1 s, the last 0.1 being allowance for timing.
    EXPECT_GE(took, 0.2 + ChildProcesses::KILL_AFTER_SECONDS - 0.1);
}

TEST_F(Children, ACommandThatCannotBeRunIsToldOnTheTroubleRow) {
    Troubles troubles;
    // The two objects need each other: the children's callback reports to the actions, and the
    // actions start their commands through the children. The pointer is filled in below, before
    // the first event can start anything.
    TransmissionActions* actions = nullptr;
    children_ = std::make_unique<ChildProcesses>(
        ChildOutput::discarded, [&](const ChildEnded& e) { actions->child_ended(e); }, loop_);
    TransmissionActions on_each({"no-such-command-anywhere", "", "", false, false, false},
                                *children_, troubles);
    actions = &on_each;
    Transmission t;
    t.frequency_hz = 146520000;
    on_each.on_event({.kind = EventKind::transmission_began, .transmission = &t});
    // The turns let the ending reach child_ended, which puts the reason on the trouble row.
    EXPECT_TRUE(turn_until([&] { return !troubles.of(TroubleSource::command).empty(); }));
    EXPECT_EQ(troubles.of(TroubleSource::command), "Command: --on-transmission: not found");
}

} // namespace
