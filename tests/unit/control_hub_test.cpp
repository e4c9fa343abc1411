// The control hub and the line reader: lines cut and bounded, requests queued and bounded,
// answers to the client that asked (or to no one once it went), subscriptions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/control_hub.h"
#include "control/line_reader.h"

using namespace telvyra;

namespace {

// Exercises the two halves of the control path without a socket: LineReader turns bytes into
// lines, and ControlHub turns request lines into queued commands. A request goes in through
// hub.request, comes out of the queue through hub.take and is finished by hub.answer, which hands
// a line to the asking client's on_answer. Events take another road: what is published on the
// EventStream reaches on_event_line of the clients subscribed through the hub. Client records both
// kinds, so each test compares what arrived with what was asked.
struct Client final : ControlClient {
    std::vector<std::string> answers, events;
    void on_answer(const ControlAnswer&, std::string_view line) override {
        answers.emplace_back(line);
    }
    void on_event_line(const EventLine& line) override { events.emplace_back(line.event); }
};

// Feeds one read and returns only the lines that this read completed; anything unfinished stays in
// the reader for the next call.
std::vector<std::string> lines_of(LineReader& reader, const std::string& bytes) {
    std::vector<std::string> lines;
    reader.feed(bytes, [&lines](LineReader::Kind kind, std::string_view line) {
        lines.push_back(kind == LineReader::Kind::too_long ? "<too long>" : std::string(line));
    });
    return lines;
}

TEST(LineReader, CutsLinesAcrossReads) {
    LineReader reader;
    EXPECT_EQ(lines_of(reader, "ab"), std::vector<std::string>{});
    EXPECT_EQ(reader.held(), 2u);
    // The held "ab" is completed to "abc" and the carriage return goes with its line feed. The two
    // line feeds after "d" give an empty line, and "e" is the one byte still held.
    EXPECT_EQ(lines_of(reader, "c\r\nd\n\ne"), (std::vector<std::string>{"abc", "d", ""}));
    EXPECT_EQ(reader.held(), 1u);
}

TEST(LineReader, OverlongLineToldOnceAndItsRestDropped) {
    LineReader reader;
    const std::string limit(LineReader::LINE_BYTES_MAX, 'x');
    // Exactly LINE_BYTES_MAX bytes before the line feed still pass. Below, the same bytes without
    // a line feed are held, and the single "y" after them makes the line too long at once.
    EXPECT_EQ(lines_of(reader, limit + "\n"), std::vector<std::string>{limit});
    EXPECT_EQ(lines_of(reader, limit), std::vector<std::string>{});
    EXPECT_EQ(lines_of(reader, "y"), std::vector<std::string>{"<too long>"});
    EXPECT_EQ(reader.held(), 0u);
    // A megabyte more of the same line is neither held nor reported again. Dropping ends at the
    // next line feed, so "rest" goes too and "next" is read as usual.
    EXPECT_EQ(lines_of(reader, std::string(1 << 20, 'z')), std::vector<std::string>{});
    EXPECT_EQ(reader.held(), 0u);
    EXPECT_EQ(lines_of(reader, "rest\nnext\n"), std::vector<std::string>{"next"});
}

TEST(ControlHub, BadLinesAnsweredAtOnceGoodOnesWait) {
    EventStream events;
    ControlHub hub(events);
    Client client;
    const ClientId id = hub.attach(client, "socket 1");
    // Broken JSON is answered inside request() and takes no place in the queue, so only the tune
    // command is waiting afterwards.
    hub.request(id, "{\"id\":1,");
    hub.request(id, R"({"id":2,"cmd":"tune","frequency_hz":146520000})");
    ASSERT_EQ(client.answers.size(), 1u);
    EXPECT_NE(client.answers[0].find("\"error\":\"bad_request\""), std::string::npos);
    EXPECT_EQ(hub.waiting_for(id), 1u);
    const WaitingCommand waiting = hub.take();
    EXPECT_EQ(waiting.command.frequency_hz, 146520000);
    hub.answer(waiting, {}, {});
    EXPECT_EQ(client.answers.back(), "{\"id\":2,\"ok\":true}\n");
    EXPECT_EQ(hub.waiting_for(id), 0u);
}

TEST(ControlHub, ThirtyThreeCommandsTheLastBusy) {
    EventStream events;
    ControlHub hub(events);
    Client a, b;
    const ClientId first = hub.attach(a, "socket 1"), second = hub.attach(b, "socket 2");
    // The bound is shared by all clients: 30 commands here and two from the second client make 32,
    // so "z" is refused at once although its client has only two waiting.
    for (int i = 0; i < 30; ++i)
        hub.request(first, R"({"cmd":"clear_dtmf"})");
    hub.request(second, R"({"id":"x","cmd":"clear_dtmf"})");
    hub.request(second, R"({"id":"y","cmd":"clear_dtmf"})");
    hub.request(second, R"({"id":"z","cmd":"clear_dtmf"})");
    EXPECT_TRUE(a.answers.empty());
    ASSERT_EQ(b.answers.size(), 1u);
    EXPECT_EQ(b.answers[0], "{\"id\":\"z\",\"ok\":false,\"error\":\"busy\",\"message\":\"too "
                            "many commands are waiting\"}\n");
}

TEST(ControlHub, AnswerToAClientGoneIsDroppedButTheCommandEventTold) {
    EventStream events;
    ControlHub hub(events);
    Client asker, listener;
    const ClientId id = hub.attach(asker, "socket 1");
    hub.subscribe(hub.attach(listener, "socket 2"));
    hub.request(id, R"({"id":1,"cmd":"mode","mode":"AM"})");
    // Detaching leaves the command in the queue, so take() below still returns it. Its refusal
    // reaches nobody, yet the listener hears of the command.
    hub.detach(id);
    hub.answer(hub.take(), {nullptr, ControlError::refused, "refused"}, {});
    EXPECT_TRUE(asker.answers.empty());
    EXPECT_EQ(listener.events, std::vector<std::string>{"command"});
}

TEST(ControlHub, DetachEndsTheSubscription) {
    EventStream events;
    ControlHub hub(events);
    Client client;
    const ClientId id = hub.attach(client, "socket 1");
    hub.subscribe(id);
    // The same event is published before and after the detach, so a count of one shows that the
    // first arrived and the second did not.
    events.publish("command", Json::object(), {});
    hub.detach(id);
    events.publish("command", Json::object(), {});
    EXPECT_EQ(client.events.size(), 1u);
}

} // namespace
