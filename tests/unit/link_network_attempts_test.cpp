// Attempts on a network line: they start once the line is up and give up after a second of it
// down with nothing sent, a failed link across a connection connects again, and the observer
// hears of each connection opened and closed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/clock.h"
#include "link/link.h"
#include "link/serial_port.h"
#include "platform_doubles.h"

using namespace telvyra;

namespace {

class Heard final : public LinkObserver {
  public:
    void frame_sent(std::span<const uint8_t>) override { said.push_back("sent"); }
    void attempt_timed_out() override { said.push_back("timed out"); }
    void link_failed() override { said.push_back("failed"); }
    void line_opened() override { said.push_back("opened"); }
    void line_closed(const char* reason) override {
        said.push_back(std::string("closed: ") + reason);
    }
    std::vector<std::string> said;
};

class NetworkAttempts : public ::testing::Test {
  protected:
    void SetUp() override {
        line.attach([this](uint8_t) { ++bytes_out; });
        line.set_network(0.0);
        link.load_frame(QUERY, sizeof QUERY, {Link::ACK_LENGTH, 0x80});
    }

    static constexpr uint8_t QUERY[] = {0xFE, 0xFE, 0x80, 0xE0, 0x7F, 0x0A, 0xFD};
    LineDouble line;
    SerialPort port{line};
    Heard heard;
    ManualClock clock;
    IdleDouble idle{clock};
    Link link{port, heard, clock, idle};
    int bytes_out = 0;
};

TEST_F(NetworkAttempts, ALineDownGivesUpAfterASecondWithNothingSent) {
    line.set_up(false);
    const int32_t start = clock.tick_count();
    EXPECT_EQ(link.attempt(), AttemptResult::line_down);
    EXPECT_EQ(bytes_out, 0);
    EXPECT_GE(clock.tick_count() - start,
              static_cast<int32_t>(Link::LINE_WAIT_SECONDS * TICKS_PER_SECOND));
    EXPECT_TRUE(heard.said.empty()) << "no frame, no time-out told";
    // Booked as a time-out: five of them fail the link.
    link.preset(4, AttemptResult::timed_out);
    link.book(AttemptResult::line_down);
    EXPECT_TRUE(link.failed());
}

TEST_F(NetworkAttempts, TheAttemptStartsOnceTheLineComesUp) {
    line.set_up(false);
    idle.set_hook([this] {
        if (clock.ms() > 300) line.set_up(true);
    });
    EXPECT_EQ(link.attempt(), AttemptResult::timed_out);
    EXPECT_EQ(bytes_out, static_cast<int>(sizeof QUERY));
    EXPECT_EQ(heard.said, (std::vector<std::string>{"opened", "sent", "timed out"}));
}

TEST_F(NetworkAttempts, AFailedLinkAcrossAConnectionConnectsAgain) {
    link.restart_failure_count();
    link.preset(0, AttemptResult::timed_out);
    link.exchange();
    EXPECT_TRUE(link.failed());
    EXPECT_EQ(line.reconnects(), 1);
    ASSERT_GE(heard.said.size(), 3u);
    EXPECT_EQ(heard.said.front(), "opened");
    EXPECT_EQ(std::vector<std::string>(heard.said.end() - 2, heard.said.end()),
              (std::vector<std::string>{"failed", "closed: no reply: connecting again"}));
}

TEST_F(NetworkAttempts, ALocalLineNeverReconnects) {
    line.reset();
    line.attach([this](uint8_t) { ++bytes_out; });
    link.preset(0, AttemptResult::timed_out);
    link.exchange();
    EXPECT_TRUE(link.failed());
    EXPECT_EQ(line.reconnects(), 0);
    for (const std::string& s : heard.said)
        EXPECT_EQ(s.rfind("opened", 0), std::string::npos) << "a local line has no connection";
}

// A connection that drops in the middle is told with the line's reason.
TEST_F(NetworkAttempts, AConnectionLostIsToldClosed) {
    idle.set_hook([this] {
        if (clock.ms() > 50) line.set_up(false);
    });
    EXPECT_EQ(link.attempt(), AttemptResult::timed_out);
    EXPECT_EQ(heard.said, (std::vector<std::string>{"opened", "sent", "closed: connection lost",
                                                    "timed out"}));
}

// The drop before the frame reads the socket; a connection that ends there sends nothing and
// does not wait out the window.
TEST_F(NetworkAttempts, AConnectionLostWhileDroppingStaleInputEndsTheAttempt) {
    line.lose_connection_at_next_drop();
    const int32_t start = clock.tick_count();
    EXPECT_EQ(link.attempt(), AttemptResult::line_down);
    EXPECT_EQ(bytes_out, 0);
    EXPECT_LT(clock.tick_count() - start, 2) << "no window run out";
    EXPECT_EQ(heard.said, (std::vector<std::string>{"opened"}));
}

// After its frame the line is told how much must cross the far side's line before the reply can
// be whole; after a piece of the reply, what it still lacks. A local line is told nothing.
TEST_F(NetworkAttempts, TheLineIsToldHowManyBytesTheReplyStillNeeds) {
    const uint8_t first[] = {0xFE, 0xFE, 0xE0};
    const uint8_t rest[] = {0x80, 0xFB, 0xFD};
    int seen = 0;
    line.attach([&](uint8_t) {
        if (++seen == static_cast<int>(sizeof QUERY)) line.to_program(first, sizeof first);
    });
    idle.set_hook([&] {
        if (seen == static_cast<int>(sizeof QUERY) && !line.has_byte()) {
            line.to_program(rest, sizeof rest);
            seen = 0;
        }
    });
    EXPECT_EQ(link.attempt(), AttemptResult::reply);
    // The query's 7 bytes, then FE FE and the acknowledgement's 4; then 3 after E0.
    EXPECT_EQ(line.expected(), (std::vector<int>{7 + 2 + 4, 3}));

    line.reset();
    line.attach([](uint8_t) {});
    EXPECT_EQ(link.attempt(), AttemptResult::timed_out);
    EXPECT_TRUE(line.expected().empty());
}

} // namespace
