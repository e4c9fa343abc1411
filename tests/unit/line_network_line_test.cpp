// tcp: and rfc2217: lines on loopback: the test is the far side (a server on a free port of
// 127.0.0.1) and drives the program's side through the wait's sleeping end.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "host/poll_client.h"
#include "host/poll_wait.h"
#include "line/serial_device.h"
#include "next_tick.h"
#include "screen/problem_line.h"

namespace {

using namespace telvyra;
using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

// The devices under test, as the program owns them, waiting in the poll loop.
SerialDevices& devices() {
    static SerialDevices all{real_loop().clients()};
    return all;
}
SerialDevice& device(int com) {
    return devices().line(com);
}
// The descriptors the devices wait on, and whether each waits to write.
int device_poll_descriptors(int* fds, bool* want_write, int max) {
    int n = 0;
    for (int com = 0; com < COM_PORTS && n < max; ++com) {
        const SerialDevice& d = device(com);
        if (d.poll_descriptor() < 0) continue;
        fds[n] = d.poll_descriptor();
        want_write[n] = has(d.poll_wanted(), Readiness::writable);
        ++n;
    }
    return n;
}


constexpr uint8_t IAC = 255, DO = 253, WILL = 251, SB = 250, SE = 240, COM = 44;

// A listening socket on a port the system picked, and the one connection it accepted.
class FarSide {
  public:
    explicit FarSide(uint16_t port = 0) { listen_on(port); }
    // On ::1 instead of 127.0.0.1.
    struct Ipv6 {};
    explicit FarSide(Ipv6) {
        listener_ = socket(AF_INET6, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in6 a{};
        a.sin6_family = AF_INET6;
        a.sin6_addr = in6addr_loopback;
        socklen_t length = sizeof a;
        if (bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            listen(listener_, 4) != 0)
            return;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &length);
        port_ = ntohs(a.sin6_port);
    }
    ~FarSide() {
        hang_up();
        if (listener_ >= 0) close(listener_);
    }
    void listen_on(uint16_t port) {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        int yes = 1;
        setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(port);
        if (bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            listen(listener_, 4) != 0)
            return;
        socklen_t length = sizeof a;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &length);
        port_ = ntohs(a.sin_port);
    }
    void stop_listening() {
        close(listener_);
        listener_ = -1;
    }
    uint16_t port() const { return port_; }
    bool connected() {
        if (client_ < 0 && listener_ >= 0)
            client_ = accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK);
        return client_ >= 0;
    }
    void send(const Bytes& bytes) {
        ASSERT_EQ(::send(client_, bytes.data(), bytes.size(), 0),
                  static_cast<ssize_t>(bytes.size()));
    }
    // Everything that has arrived so far, added to received().
    const Bytes& take() {
        uint8_t buffer[4096];
        ssize_t n;
        while (client_ >= 0 && (n = recv(client_, buffer, sizeof buffer, 0)) > 0)
            received_.insert(received_.end(), buffer, buffer + n);
        return received_;
    }
    void clear() { received_.clear(); }
    void hang_up() {
        if (client_ >= 0) close(client_);
        client_ = -1;
        received_.clear();
    }
    int client() const { return client_; }

  private:
    int listener_ = -1, client_ = -1;
    uint16_t port_ = 0;
    Bytes received_;
};

// Runs the wait's sleeping end until done() holds or a deadline passes.
bool service_until(const std::function<bool()>& done, int seconds = 6) {
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (Clock::now() > deadline) return false;
        real_loop().idle(true, next_real_tick());
    }
    return true;
}

void write_frame(const Bytes& frame) {
    for (const uint8_t b : frame)
        device(0).send(b);
}

Bytes read_all() {
    Bytes got;
    while (device(0).has_byte())
        got.push_back(device(0).take_byte());
    return got;
}

std::string problem() {
    return port_problem_text(PortProblem{"COM1", device(0).problem_name(), device(0).problem_reason()});
}

class NetworkLine : public ::testing::Test {
  protected:
    void TearDown() override {
        devices().release_all();
        unsetenv("TELVYRA_COM1");
    }
    void open_line(const std::string& name) {
        setenv("TELVYRA_COM1", name.c_str(), 1);
        device(0).configure(LineSettings{9600, false, false});
    }
};

const Bytes QUERY = {0xFE, 0xFE, 0x80, 0xE0, 0x7F, 0x05, 0xFD};
const Bytes REPLY = {0xFE, 0xFE, 0xE0, 0x80, 0x7F, 0x05, 0x12, 0x34, 0x56, 0x78, 0xFD};

TEST_F(NetworkLine, TcpConnectsWithoutBlockingAndMovesWholeFrames) {
    FarSide far;
    const std::string name = "tcp:127.0.0.1:" + std::to_string(far.port());
    open_line(name);
    EXPECT_EQ(problem(), "COM1: " + name + ": connecting");
    ASSERT_TRUE(service_until([&] { return far.connected() && problem().empty(); })) << problem();
    EXPECT_TRUE(device(0).is_network());

    int fds[4];
    bool want_write[4];
    ASSERT_EQ(device_poll_descriptors(fds, want_write, 4), 1);
    int value = 0;
    socklen_t length = sizeof value;
    ASSERT_EQ(getsockopt(fds[0], IPPROTO_TCP, TCP_NODELAY, &value, &length), 0);
    EXPECT_EQ(value, 1);
    ASSERT_EQ(getsockopt(fds[0], SOL_SOCKET, SO_KEEPALIVE, &value, &length), 0);
    EXPECT_EQ(value, 1);

    // The frame leaves whole at its FD, not byte by byte.
    write_frame(Bytes(QUERY.begin(), QUERY.end() - 1));
    usleep(20000);
    EXPECT_TRUE(far.take().empty()) << "bytes left before the frame's end";
    device(0).send(0xFD);
    ASSERT_TRUE(service_until([&] { return far.take().size() >= QUERY.size(); }));
    EXPECT_EQ(far.take(), QUERY);

    // A reply split over many packets is assembled as bytes from a UART are.
    Bytes got;
    for (const uint8_t b : REPLY) {
        far.send({b});
        usleep(2000);
        real_loop().idle(true, next_real_tick());
        const Bytes more = read_all();
        got.insert(got.end(), more.begin(), more.end());
    }
    ASSERT_TRUE(service_until([&] {
        const Bytes more = read_all();
        got.insert(got.end(), more.begin(), more.end());
        return got.size() >= REPLY.size();
    }));
    EXPECT_EQ(got, REPLY);
    EXPECT_GT(device(0).round_trip_seconds(), 0.0) << "the connection's measured round trip";
}

// A far side that sends its reply a byte at a time, as ser2net passes on what it reads from the
// port: while the awaited bytes cannot have crossed a line at 9600 baud the line is not read,
// and the reply is then taken in one read.
TEST_F(NetworkLine, AnAwaitedReplyIsTakenWholeNotAByteAtATime) {
    FarSide far;
    open_line("tcp:127.0.0.1:" + std::to_string(far.port()));
    ASSERT_TRUE(service_until([&] { return far.connected() && problem().empty(); }));
    device(0).drop_input();
    // 40 bytes at 9600 baud: about 42 ms, while the far side sends its 11 in about 11 ms.
    device(0).expect_bytes(40);
    EXPECT_EQ(device(0).poll_wanted(), Readiness::none) << "resting: no wake-up for each byte";
    const int client = far.client();
    std::thread sender([client] {
        for (const uint8_t b : REPLY) {
            ::send(client, &b, 1, 0);
            usleep(1000);
        }
    });
    std::size_t first_seen = 0;
    const bool seen = service_until([&] {
        if (device(0).has_byte()) first_seen = read_all().size();
        return first_seen > 0;
    });
    sender.join();
    ASSERT_TRUE(seen);
    EXPECT_EQ(first_seen, REPLY.size()) << "the reply came in pieces";

    // A rest that ends on part of a reply has outlasted the far line: what is missing is held
    // back elsewhere and is waited for, not rested for again.
    device(0).drop_input();
    device(0).expect_bytes(10);
    far.send({REPLY[0]});
    ASSERT_TRUE(service_until([&] { return device(0).has_byte(); }));
    device(0).expect_bytes(static_cast<int>(REPLY.size()) - 1);
    EXPECT_EQ(device(0).poll_wanted(), Readiness::readable);
}

// ser2net, by default, gathers a couple of character times after each byte from its port before
// it sends: a reply that steadily comes a few milliseconds after the line could have carried it
// is learnt, and the line then rests through that instead of waking for it. Only the first block
// after the awaited bytes counts: what a far side sends once the first part is read (and so
// acknowledged) says nothing of how late it passes replies on.
TEST_F(NetworkLine, TheRestLearnsHowLateTheFarSidePassesRepliesOn) {
    FarSide far;
    open_line("tcp:127.0.0.1:" + std::to_string(far.port()));
    ASSERT_TRUE(service_until([&] { return far.connected() && problem().empty(); }));
    const int length = static_cast<int>(REPLY.size());
    const double carrying = length * 10.0 / 9600.0;
    const auto seconds = [](double s) {
        return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
    };
    const auto rest_after_frame = [&] {
        device(0).drop_input();
        device(0).expect_bytes(length);
        return device(0).poll_due_in();
    };
    const auto take_reply = [&] {
        Bytes got;
        EXPECT_TRUE(service_until([&] {
            const Bytes more = read_all();
            got.insert(got.end(), more.begin(), more.end());
            return got.size() >= REPLY.size();
        }));
        EXPECT_EQ(got, REPLY);
    };
    EXPECT_LE(rest_after_frame(), carrying + 0.001) << "nothing learnt: the carrying time alone";

    // Each reply 4 ms late. The kernel stamps arrivals a moment after it is asked to, so the
    // first replies may teach nothing.
    bool learnt = false;
    for (int exchange = 0; exchange < 20 && !learnt; ++exchange) {
        const auto asked = Clock::now();
        learnt = rest_after_frame() > carrying + 0.003;
        std::this_thread::sleep_until(asked + seconds(carrying + 0.004));
        far.send(REPLY);
        take_reply();
    }
    EXPECT_TRUE(learnt) << "the rest never grew to cover 4 ms of lateness";

    // Now the first byte comes at once and the rest 4 ms after it was read.
    for (int exchange = 0; exchange < 30; ++exchange) {
        rest_after_frame();
        far.send({REPLY[0]});
        ASSERT_TRUE(service_until([&] { return device(0).has_byte(); }));
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
        far.send(Bytes(REPLY.begin() + 1, REPLY.end()));
        Bytes got = read_all();
        EXPECT_TRUE(service_until([&] {
            const Bytes more = read_all();
            got.insert(got.end(), more.begin(), more.end());
            return got.size() >= REPLY.size();
        }));
    }
    EXPECT_LT(rest_after_frame(), carrying + 0.002) << "a held-back remainder counted as lateness";
}

TEST_F(NetworkLine, RefusedThenTriedAgainUntilTheFarSideListens) {
    uint16_t port = 0;
    {
        FarSide gone;
        port = gone.port();
    }
    const std::string name = "tcp:127.0.0.1:" + std::to_string(port);
    open_line(name);
    ASSERT_TRUE(service_until([&] {
        return problem() == "COM1: " + name + ": Connection refused";
    })) << problem();
    FarSide far(port);
    ASSERT_EQ(far.port(), port);
    ASSERT_TRUE(service_until([&] { return far.connected() && problem().empty(); })) << problem();
}

TEST_F(NetworkLine, DroppedInTheMiddleOfAFrameAndConnectedAgain) {
    FarSide far;
    const std::string name = "tcp:127.0.0.1:" + std::to_string(far.port());
    open_line(name);
    ASSERT_TRUE(service_until([&] { return far.connected() && problem().empty(); }));
    far.send(Bytes(REPLY.begin(), REPLY.begin() + 5));
    Bytes got;
    ASSERT_TRUE(service_until([&] {
        const Bytes more = read_all();
        got.insert(got.end(), more.begin(), more.end());
        return got.size() >= 5;
    }));
    EXPECT_EQ(got, Bytes(REPLY.begin(), REPLY.begin() + 5)) << "the start of the frame came";
    far.hang_up();
    ASSERT_TRUE(service_until([&] {
        return problem() == "COM1: " + name + ": connection closed by the far side";
    })) << problem();
    write_frame(QUERY); // nothing attached: it is gone, as on a UART
    ASSERT_TRUE(service_until([&] { return far.connected() && problem().empty(); })) << problem();
    write_frame(QUERY);
    ASSERT_TRUE(service_until([&] { return far.take().size() >= QUERY.size(); }));
    EXPECT_EQ(far.take(), QUERY) << "the frame written while disconnected never arrives";
}

// A name the program gives a port wins over its variable.
TEST_F(NetworkLine, NamedByTheProgramInPlaceOfTheVariable) {
    FarSide far;
    const std::string name = "tcp:127.0.0.1:" + std::to_string(far.port());
    devices().device_names().name(0, name);
    open_line("/nonexistent/ttyUSB9");
    ASSERT_TRUE(service_until([&] { return far.connected() && problem().empty(); })) << problem();
    EXPECT_TRUE(device(0).is_network());
    write_frame(QUERY);
    ASSERT_TRUE(service_until([&] { return far.take().size() >= QUERY.size(); }));
    EXPECT_EQ(far.take(), QUERY);
    devices().device_names().name(0, "");
}

// A bracketed IPv6 address, and a host name that is looked up.
TEST_F(NetworkLine, Ipv6AddressesAndHostNames) {
    FarSide six{FarSide::Ipv6{}};
    ASSERT_NE(six.port(), 0) << "no IPv6 loopback here";
    open_line("tcp:[::1]:" + std::to_string(six.port()));
    ASSERT_TRUE(service_until([&] { return six.connected() && problem().empty(); })) << problem();
    devices().release_all();

    FarSide four;
    open_line("tcp:localhost:" + std::to_string(four.port()));
    ASSERT_TRUE(service_until([&] { return four.connected() && problem().empty(); })) << problem();
}

// The name goes to the machine's name server, which may answer at once or, unreachable, only
// after the resolver's own timeouts (glibc's: 5 s an attempt, two attempts): either way the
// reason is named, so the wait allows for the slow one.
TEST_F(NetworkLine, UnknownHostNamesTheLookupsReason) {
    open_line("tcp:no-such-receiver.invalid:2000");
    ASSERT_TRUE(service_until(
        [] {
            return problem().rfind("COM1: tcp:no-such-receiver.invalid:2000: cannot look up "
                                   "no-such-receiver.invalid: ",
                                   0) == 0;
        },
        40))
        << problem();
}

TEST_F(NetworkLine, BadNamesSayWhatIsWrong) {
    const struct {
        std::string name, problem;
    } cases[] = {
        {"tcp:localhost", "COM1: tcp:localhost: no port: use tcp:HOST:PORT or rfc2217:HOST:PORT"},
        {"rfc2217:host:0", "COM1: rfc2217:host:0: the port must be a number from 1 to 65535"},
        {"tcp:" + std::string(300, 'h') + ":1",
         "COM1: tcp:" + std::string(300, 'h') + ":1: host name longer than 253 characters"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open_line(c.name);
        EXPECT_EQ(problem(), c.problem);
        EXPECT_EQ(std::string(device(0).problem_name()), c.name);
        write_frame(QUERY); // like a UART with nothing attached
        EXPECT_TRUE(device(0).can_send());
        devices().release_all();
    }
}

// The far side of an RFC 2217 line: agrees to the options and confirms the port settings.
void agree_and_confirm(FarSide& far) {
    far.send({IAC, DO, COM, IAC, DO, 0, IAC, WILL, 0, IAC, DO, 3, IAC, WILL, 3});
    far.send({IAC, SB,  COM, 101, 0,   0,   0x25, 0x80, IAC, SE,  IAC, SB,  COM,
              102, 8,   IAC, SE,  IAC, SB,  COM,  103,  1,   IAC, SE,  IAC, SB,
              COM, 104, 1,   IAC, SE,  IAC, SB,   COM,  105, 1,   IAC, SE});
}

TEST_F(NetworkLine, Rfc2217SetsTheFarPortAndEscapesBothWays) {
    FarSide far;
    const std::string name = "rfc2217:127.0.0.1:" + std::to_string(far.port());
    open_line(name);
    ASSERT_TRUE(service_until([&] { return far.connected() && !far.take().empty(); }));
    EXPECT_EQ(problem(), "COM1: " + name + ": setting up the far port (RFC 2217)");
    write_frame(QUERY); // before the far port is set: gone
    agree_and_confirm(far);
    ASSERT_TRUE(service_until([] { return problem().empty(); })) << problem();
    // The baud rate asked for is in what the far side received.
    const Bytes rate = {IAC, SB, COM, 1, 0, 0, 0x25, 0x80, IAC, SE};
    EXPECT_NE(std::search(far.take().begin(), far.take().end(), rate.begin(), rate.end()),
              far.take().end());
    far.clear();

    write_frame({0xFE, 0xFE, 0x80, 0xE0, 0xFF, 0xFD});
    ASSERT_TRUE(service_until([&] { return far.take().size() >= 7; }));
    EXPECT_EQ(far.take(), (Bytes{0xFE, 0xFE, 0x80, 0xE0, 0xFF, 0xFF, 0xFD}));

    // Data with an escaped FF, a modem-state notice and a NOP in the middle of the frame.
    far.send({0xFE, 0xFE, 0xE0, IAC, SB, COM, 107, 0x30, IAC, SE, 0x80, IAC, IAC, IAC, 241, 0xFD});
    Bytes got;
    ASSERT_TRUE(service_until([&] {
        const Bytes more = read_all();
        got.insert(got.end(), more.begin(), more.end());
        return got.size() >= 6;
    }));
    EXPECT_EQ(got, (Bytes{0xFE, 0xFE, 0xE0, 0x80, 0xFF, 0xFD}));
}

TEST_F(NetworkLine, Rfc2217FarSideThatNeverAnswersIsGivenUpAndTriedAgain) {
    FarSide far;
    const std::string name = "rfc2217:127.0.0.1:" + std::to_string(far.port());
    open_line(name);
    ASSERT_TRUE(service_until([&] { return far.connected(); }));
    ASSERT_TRUE(service_until([&] {
        return problem() == "COM1: " + name + ": no answer to the RFC 2217 port settings";
    })) << problem();
    far.hang_up();
    ASSERT_TRUE(service_until([&] { return far.connected(); })) << "connected again";
    agree_and_confirm(far);
    ASSERT_TRUE(service_until([] { return problem().empty(); })) << problem();
}

TEST_F(NetworkLine, Rfc2217FarPortOnAnotherRateIsNamed) {
    FarSide far;
    const std::string name = "rfc2217:127.0.0.1:" + std::to_string(far.port());
    open_line(name);
    ASSERT_TRUE(service_until([&] { return far.connected(); }));
    far.send({IAC, DO, COM, IAC, SB, COM, 101, 0, 0, 0x4B, 0x00, IAC, SE});
    ASSERT_TRUE(service_until([&] {
        return problem() == "COM1: " + name + ": the far port runs at 19200 baud, not 9600";
    })) << problem();
}

// A flood is taken as a UART takes noise: every byte, in order, nothing else disturbed.
TEST_F(NetworkLine, FloodIsReadInOrder) {
    FarSide far;
    open_line("tcp:127.0.0.1:" + std::to_string(far.port()));
    ASSERT_TRUE(service_until([&] { return far.connected() && problem().empty(); }));
    Bytes flood(200000);
    for (std::size_t i = 0; i < flood.size(); ++i)
        flood[i] = static_cast<uint8_t>(i * 7);
    std::size_t sent = 0, checked = 0;
    bool in_order = true;
    ASSERT_TRUE(service_until(
        [&] {
            if (sent < flood.size()) {
                const ssize_t n =
                    ::send(far.client(), flood.data() + sent, flood.size() - sent, MSG_DONTWAIT);
                if (n > 0) sent += static_cast<std::size_t>(n);
            }
            while (device(0).has_byte())
                in_order = in_order && device(0).take_byte() == flood[checked++];
            return checked == flood.size();
        },
        20));
    EXPECT_TRUE(in_order);
    EXPECT_TRUE(problem().empty());
}

} // namespace
