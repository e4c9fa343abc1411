// The poll loop's registry: who is called for what a descriptor reported or for its time, and
// clients that leave or join from inside a call-back.
#include <gtest/gtest.h>

#include <functional>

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
    double poll_due_in() const override { return due; }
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

} // namespace
} // namespace telvyra
