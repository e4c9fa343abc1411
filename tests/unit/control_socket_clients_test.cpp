// The control socket's clients over a connection that keeps what is sent: requests cut from
// the bytes, a client that stops reading dropped at 1 MiB, one that ended its input closed once
// answered, a subscribed one kept.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "control/control_socket.h"

using namespace telvyra;

namespace {

// Nothing it is sent is ever taken by the peer.
struct HeldConnection final : StreamConnection {
    // Nothing is ever removed from it, so unsent() below counts everything sent so far, as for a
    // peer that has stopped reading.
    std::string sent;
    bool closed = false, closing = false;
    void send(std::string_view bytes) override {
        // Bytes sent after the close are not recorded, so a test that looks for late sends has to
        // clear closed first.
        if (!closed) sent.append(bytes);
    }
    std::size_t unsent() const override { return sent.size(); }
    void close() override { closed = true; }
    // Only notes the wish and leaves closed alone, so the tests can tell a close after the last
    // byte from an immediate one.
    void close_when_sent() override { closing = true; }
};

// The order of the members matters: each is built from those above it, and they are destroyed from
// the bottom up, so the client goes while its connection, socket and hub still exist.
struct Rig {
    EventStream events;
    ControlHub hub{events};
    PollClients loop;
    ControlSocket socket{hub, loop};
    HeldConnection connection;
    std::unique_ptr<StreamHandler> client = socket.accepted(connection, 1);
};

// Stands for the program's side of the hub: takes the commands one by one and answers each as
// done, with nothing more to tell.
void carry_out_all(ControlHub& hub) {
    while (hub.has_waiting())
        hub.answer(hub.take(), {}, {});
}

TEST(ControlSocketClient, RequestsAcrossReadsAnsweredInTurn) {
    Rig rig;
    rig.client->received("{\"id\":1,\"cmd\":\"ge");
    // Completes the "get" cut off by the first read. The blank line earns no answer, and "{bad" is
    // answered at once, ahead of the two good requests that wait in the queue.
    rig.client->received("t\"}\r\n\n{\"id\":2,\"cmd\":\"clear_dtmf\"}\n{bad\n");
    EXPECT_EQ(rig.connection.sent,
              "{\"id\":null,\"ok\":false,\"error\":\"bad_request\",\"message\":\"not JSON\"}\n");
    carry_out_all(rig.hub);
    EXPECT_NE(rig.connection.sent.find("{\"id\":1,\"ok\":true}\n{\"id\":2,\"ok\":true}\n"),
              std::string::npos)
        << rig.connection.sent;
}

TEST(ControlSocketClient, OneThatDoesNotReadIsDroppedAtOneMebibyte) {
    Rig rig;
    rig.client->received("{\"cmd\":\"subscribe\"}\n");
    carry_out_all(rig.hub);
    const std::string fields(1000, 'x');
    // The second condition ends the loop if the client is never dropped, so that the test fails
    // instead of running forever.
    while (!rig.connection.closed && rig.connection.sent.size() < 2 * ControlSocket::OUTPUT_MAX)
        rig.events.publish("command", {{"filler", fields}}, {});
    EXPECT_TRUE(rig.connection.closed);
    EXPECT_LE(rig.connection.sent.size(), ControlSocket::OUTPUT_MAX);
    // The line that would pass the limit is not sent. Each event is a little over 1,000 bytes, so
    // what was sent ends less than 2,000 bytes short of OUTPUT_MAX.
    EXPECT_GT(rig.connection.sent.size(), ControlSocket::OUTPUT_MAX - 2000);
    // No longer a listener, nor a client of the hub.
    const std::size_t kept = rig.connection.sent.size();
    // Lets the connection record again, so that an event or an answer still sent to the dropped
    // client would show.
    rig.connection.closed = false;
    rig.events.publish("command", {{"filler", fields}}, {});
    rig.client->received("{\"id\":3,\"cmd\":\"bogus\"}\n");
    EXPECT_EQ(rig.connection.sent.size(), kept);
}

TEST(ControlSocketClient, InputEndedClosesOnceEveryAnswerIsSent) {
    Rig rig;
    rig.client->received("{\"id\":1,\"cmd\":\"get\"}\n");
    rig.client->input_ended();
    // One command is still waiting, and closing now would lose its answer.
    EXPECT_FALSE(rig.connection.closing);
    carry_out_all(rig.hub);
    EXPECT_TRUE(rig.connection.closing);
}

TEST(ControlSocketClient, SubscribedStaysAfterItsInputEnded) {
    Rig rig;
    rig.client->received("{\"id\":1,\"cmd\":\"subscribe\"}\n");
    rig.client->input_ended();
    carry_out_all(rig.hub);
    // The answer is out and no more requests can come, but a subscriber still needs the connection
    // for its events.
    EXPECT_FALSE(rig.connection.closing);
    rig.events.publish("command", Json::object(), {});
    EXPECT_NE(rig.connection.sent.find("\"event\":\"command\""), std::string::npos);
}

TEST(ControlSocketClient, GoneClientsCommandsAreStillCarriedOut) {
    Rig rig;
    rig.client->received("{\"id\":1,\"cmd\":\"tape\",\"on\":true}\n");
    // Destroying the handler is how the connection's end reaches the hub; the command it had
    // queued stays there.
    rig.client.reset();
    ASSERT_TRUE(rig.hub.has_waiting());
    EXPECT_EQ(rig.hub.take().command.name, CommandName::tape);
}

} // namespace
