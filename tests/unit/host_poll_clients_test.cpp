// The poll loop's registry: who is called for what a descriptor reported or for its time,
// clients that leave or join from inside a call-back, and the hooks of a pass: the lines of the
// line's wait, what goes before a sleep, and the clients that take every pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "host/poll_client.h"

namespace telvyra {
namespace {

struct Client : PollClient {
    int fd = -1;
    double due = -1.0;
    int calls = 0;
    Readiness last = Readiness::none;
    std::function<void()> on_ready;
    int poll_descriptor() const override { return fd; }
    Readiness poll_wanted() const override { return Readiness::readable; }
    void poll_ready(Readiness reported) override {
        ++calls;
        last = reported;
        if (on_ready) on_ready();
    }
    double poll_due_in() const override {
        ++due_asked;
        return due;
    }
    mutable int due_asked = 0;
};

// A client as a serial line is one: called after every wait of the line's, never in the key's.
struct LineClient : Client {
    bool poll_every_pass() const override { return true; }
};

// Writes its name into a shared record at each hook of a pass.
struct Recorder : PollClient {
    Recorder(std::string name, std::string& record, bool line, bool passes)
        : name(std::move(name)), record(record), line(line), passes(passes) {}
    std::string name;
    std::string& record;
    bool line, passes;
    int poll_descriptor() const override { return -1; }
    Readiness poll_wanted() const override { return Readiness::none; }
    void poll_ready(Readiness) override {}
    bool poll_every_pass() const override { return line; }
    bool poll_takes_passes() const override { return passes; }
    void poll_before_sleep() override { record += name + " sleeps;"; }
    void poll_pass() override { record += name + " passes;"; }
};

TEST(PollClients, CallsOnlyThoseReportedOrDue) {
    PollClients clients;
    Client quiet, reported, due;
    quiet.fd = 3;
    reported.fd = 4;
    due.due = 0.0;
    clients.add(quiet);
    clients.add(reported);
    clients.add(due);
    clients.dispatch([](int fd) { return fd == 4 ? Readiness::readable : Readiness::none; });
    EXPECT_EQ(quiet.calls, 0);
    EXPECT_EQ(reported.calls, 1);
    EXPECT_EQ(reported.last, Readiness::readable);
    EXPECT_EQ(due.calls, 1);
    EXPECT_EQ(due.last, Readiness::none);
    EXPECT_DOUBLE_EQ(clients.due_in(), 0.0);
}

// What a client said of its time before the sleep spares asking it again after the sleep while
// it cannot have fallen due; one that may have is asked, and called once due.
TEST(PollClients, AClientIsAskedAgainOnlyWhenItMayHaveFallenDue) {
    struct Case {
        const char* name;
        double due;   // as said before the sleep
        double slept; // negative: not known
        bool asked, called;
    } const cases[] = {
        {"NeverDue", -1.0, 0.2, false, false},
        {"DueLaterThanTheSleep", 1.0, 0.2, false, false},
        {"DueWithinTheSleep", 0.2, 0.2, true, true},
        {"DueWithinAHalfMillisecondOfTheSleepsEnd", 0.2004, 0.2, true, true},
        {"DueAMillisecondAfterTheSleep", 0.2008, 0.2, true, false}, // within the clocks' slack
        {"SleepNotKnown", -1.0, -1.0, true, false},
    };
    const auto nothing = [](int) { return Readiness::none; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PollClients clients;
        Client client;
        client.due = c.due;
        clients.add(client);
        clients.due_in();
        if (c.due >= 0.0) client.due = std::max(0.0, c.due - c.slept); // its time, now
        client.due_asked = 0;
        clients.dispatch(nothing, false, c.slept);
        EXPECT_EQ(client.due_asked > 0, c.asked);
        EXPECT_EQ(client.calls, c.called ? 1 : 0);
        client.due_asked = 0;
        clients.dispatch(nothing, false, c.slept);
        EXPECT_EQ(client.due_asked, 1) << "what it said holds for the one dispatch after it";
    }
}

TEST(PollClients, AClientMayLeaveAndAnotherJoinFromACallBack) {
    PollClients clients;
    Client first, second, joiner;
    first.fd = 3;
    second.fd = 4;
    joiner.fd = 5;
    first.on_ready = [&] {
        clients.remove(first);
        clients.remove(second);
        clients.add(joiner);
    };
    clients.add(first);
    clients.add(second);
    clients.dispatch([](int) { return Readiness::readable; });
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 0);
    EXPECT_EQ(joiner.calls, 1);
    ASSERT_EQ(clients.gather().size(), 1u);
    EXPECT_EQ(clients.gather().front(), &joiner);
}

TEST(PollClients, LinesAreCalledAfterEveryLineWaitAndLeftOutOfTheKeyWait) {
    PollClients clients;
    LineClient line;
    Client other;
    line.fd = 3;
    other.fd = 4;
    clients.add(line);
    clients.add(other);
    const auto nothing = [](int) { return Readiness::none; };
    clients.dispatch(nothing, true);
    EXPECT_EQ(line.calls, 1) << "a line's transport keeps clocks of its own";
    EXPECT_EQ(line.last, Readiness::none);
    EXPECT_EQ(other.calls, 0);
    clients.dispatch([](int) { return Readiness::readable; }, false);
    EXPECT_EQ(line.calls, 1) << "the key wait leaves the lines alone";
    EXPECT_EQ(other.calls, 1);
    clients.dispatch([](int fd) { return fd == 3 ? Readiness::readable : Readiness::none; }, true);
    EXPECT_EQ(line.calls, 2);
    EXPECT_EQ(line.last, Readiness::readable);
}

TEST(PollClients, TheLinesHandOverBeforeTheOthersAtASleepAndOnlyPassClientsTakePasses) {
    std::string record;
    PollClients clients;
    Recorder terminal("terminal", record, false, true);
    Recorder socket("socket", record, false, false);
    Recorder line("line", record, true, false);
    clients.add(terminal);
    clients.add(socket);
    clients.add(line);
    clients.before_sleep();
    EXPECT_EQ(record, "line sleeps;terminal sleeps;socket sleeps;");
    record.clear();
    clients.pass();
    EXPECT_EQ(record, "terminal passes;");
    record.clear();
    clients.remove(terminal);
    clients.pass();
    clients.before_sleep();
    EXPECT_EQ(record, "line sleeps;socket sleeps;") << "a client that left takes no more passes";
}

} // namespace
} // namespace telvyra
