// A network line through a relay of the test's own between the program and telvyra-sim
// --listen: a far side that plants a frame after each true reply never retunes the receiver,
// one damaged but valid frequency reply never becomes a row of the log, and a far side 200 ms
// away is reached with no option given.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "harness.h"

namespace telvyra::e2e {
namespace {

using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

// A frequency reply to the program (CI-V code 03) for 445 MHz: what a hostile far side appends.
const Bytes PLANTED_FREQUENCY = {0xFE, 0xFE, 0xE0, 0x80, 0x03, 0x00, 0x00, 0x00, 0x45, 0x04, 0xFD};
constexpr uint8_t END_OF_FRAME = 0xFD;

// Listens on a free loopback port; each client is joined to the simulator's port. Every chunk
// is held for half the added round trip each way, and what the simulator sends is passed on a
// frame at a time; with planting, each frame from the simulator is followed by the planted one.
// Once asked, the next frequency reply has its top digits damaged as a flipped bit would:
// 146.52 MHz reads as 1146.52 MHz.
class Relay {
  public:
    Relay(uint16_t upstream, double round_trip_seconds, bool plant)
        : upstream_(upstream), one_way_(round_trip_seconds / 2), plant_(plant) {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            listen(listener_, 4) != 0)
            return;
        socklen_t length = sizeof a;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &length);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { run(); });
    }
    ~Relay() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        close(listener_);
    }
    std::string device() const { return "tcp:127.0.0.1:" + std::to_string(port_); }
    int planted() const { return planted_; }
    void damage_next_frequency() { damage_ = true; }
    int damaged() const { return damaged_; }

  private:
    struct Held {
        Clock::time_point due;
        Bytes bytes;
    };

    void run() {
        while (!stop_) {
            const int client = accept4(listener_, nullptr, nullptr, 0);
            if (client < 0) {
                usleep(5000);
                continue;
            }
            const int far = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            a.sin_port = htons(upstream_);
            if (connect(far, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) join(client, far);
            close(far);
            close(client);
        }
    }

    void join(int client, int far) {
        std::deque<Held> to_far, to_client;
        Bytes frame; // from the simulator, up to its end
        const auto hold = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(one_way_));
        uint8_t buffer[4096];
        while (!stop_) {
            pollfd p[2] = {{client, POLLIN, 0}, {far, POLLIN, 0}};
            poll(p, 2, 2);
            const Clock::time_point now = Clock::now();
            if ((p[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
                const ssize_t n = read(client, buffer, sizeof buffer);
                if (n <= 0) return;
                to_far.push_back({now + hold, Bytes(buffer, buffer + n)});
            }
            if ((p[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
                const ssize_t n = read(far, buffer, sizeof buffer);
                if (n <= 0) return;
                Bytes bytes;
                for (ssize_t i = 0; i < n; ++i) {
                    frame.push_back(buffer[i]);
                    if (buffer[i] != END_OF_FRAME) continue;
                    damage(frame);
                    bytes.insert(bytes.end(), frame.begin(), frame.end());
                    frame.clear();
                    if (plant_) {
                        bytes.insert(bytes.end(), PLANTED_FREQUENCY.begin(),
                                     PLANTED_FREQUENCY.end());
                        ++planted_;
                    }
                }
                if (!bytes.empty()) to_client.push_back({now + hold, bytes});
            }
            pass_on(to_far, far, now);
            pass_on(to_client, client, now);
        }
    }

    // FE FE E0 80 03, five BCD bytes from the lowest digits up, FD: the top byte holds the
    // hundreds and thousands of MHz.
    void damage(Bytes& frame) {
        if (!damage_ || frame.size() != 11 || frame[2] != 0xE0 || frame[4] != 0x03) return;
        frame[9] = static_cast<uint8_t>(frame[9] | 0x10);
        damage_ = false;
        ++damaged_;
    }

    static void pass_on(std::deque<Held>& held, int fd, Clock::time_point now) {
        while (!held.empty() && held.front().due <= now) {
            [[maybe_unused]] const ssize_t n =
                send(fd, held.front().bytes.data(), held.front().bytes.size(), MSG_NOSIGNAL);
            held.pop_front();
        }
    }

    uint16_t upstream_;
    double one_way_;
    bool plant_;
    int listener_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false}, damage_{false};
    std::atomic<int> planted_{0}, damaged_{0};
    std::thread thread_;
};

uint16_t port_of(const std::string& device) {
    return static_cast<uint16_t>(std::stoi(device.substr(device.rfind(':') + 1)));
}

// A frame planted after every true reply would answer the next query for the frequency, were
// it taken: the start sequence would send 445 MHz back to the receiver for good.
TEST(LineMends, AStaleFrameNeverRetunesTheReceiver) {
    Simulator sim({"--scenario", "quiet", "--seed", "31", "--listen", "127.0.0.1:0"});
    ASSERT_TRUE(sim.started());
    Relay relay(port_of(sim.listening()), 0.0, true);
    Program p(relay.device());
    ASSERT_TRUE(reach_operating_screen(p)) << p.screen();
    p.settle(2.0);
    EXPECT_GT(relay.planted(), 20);
    EXPECT_TRUE(wait_for_status(p, sim, "frequency: 146\\.520000 MHz NFM\n")) << sim.last_status();
    EXPECT_EQ(p.text(8, 13, 13), " 146.5200 MHz") << p.screen();
    EXPECT_TRUE(p.running());
}

int count_of(const std::string& text, const std::string& what) {
    int count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

// A flipped bit in one reply makes a frequency the receiver never had: the screen shows the
// read, but the log believes a new frequency only when the next cycle reads it too. The
// transmission under way goes on as one row on its true frequency.
TEST(LineMends, ADamagedReplyNeverBecomesALogRow) {
    const ScratchDirectory dir;
    Simulator sim({"--scenario", "quiet", "--seed", "33", "--listen", "127.0.0.1:0"});
    ASSERT_TRUE(sim.started());
    Relay relay(port_of(sim.listening()), 0.0, false);
    const std::string log = dir.file("activity.csv"), trace = dir.file("trace");
    ProgramSetup setup;
    setup.arguments = {"--log", log, "--trace", trace};
    Program p(relay.device(), setup);
    ASSERT_TRUE(reach_operating_screen(p)) << p.screen();
    ASSERT_TRUE(sim.command("squelch open"));
    ASSERT_TRUE(p.wait_for_text(11, 19, " Open ")) << p.screen();
    p.settle(1.0);
    relay.damage_next_frequency();
    ASSERT_TRUE(p.wait_until([&] { return relay.damaged() == 1; }));
    p.settle(1.0);
    ASSERT_TRUE(sim.command("squelch closed"));
    ASSERT_TRUE(p.wait_until([&] { return count_of(file_text(log), "\r\n") >= 2; }))
        << file_text(log);
    p.settle(1.5);
    // The damaged reply came in and was taken as a reply, not as bad data.
    EXPECT_TRUE(p.wait_until([&] {
        return file_text(trace).find("FE FE E0 80 03 00 00 52 46 11 FD") != std::string::npos;
    })) << file_text(trace);
    const std::string logged = file_text(log);
    EXPECT_EQ(count_of(logged, "\r\n"), 2) << "the heading and one row: " << logged;
    EXPECT_EQ(count_of(logged, ",146520000,"), 1) << logged;
    EXPECT_EQ(logged.find("1146520000"), std::string::npos) << logged;
    EXPECT_TRUE(p.running());
}

// The far side is 200 ms away, out of the kernel's sight (a proxy): the window learns it, and
// no reply runs out of its attempt.
TEST(LineMends, AFarSideBehindA200MsProxyIsReachedWithNoOption) {
    const ScratchDirectory dir;
    Simulator sim({"--scenario", "quiet", "--seed", "32", "--listen", "127.0.0.1:0"});
    ASSERT_TRUE(sim.started());
    Relay relay(port_of(sim.listening()), 0.2, false);
    const std::string trace = dir.file("trace");
    ProgramSetup setup;
    setup.arguments = {"--trace", trace};
    Program p(relay.device(), setup);
    ASSERT_TRUE(reach_operating_screen(p)) << p.screen();
    ASSERT_TRUE(sim.command("squelch open"));
    EXPECT_TRUE(p.wait_for_text(11, 19, " Open ")) << p.screen();
    p.settle(3.0);
    const std::string traced = file_text(trace);
    EXPECT_EQ(count_of(traced, "connection opened"), 1) << traced;
    EXPECT_GE(count_of(traced, "7F 05"), 8) << traced;
    EXPECT_EQ(count_of(traced, "attempt timed out"), 0) << traced;
    EXPECT_EQ(p.row_text(22).find("COM1:"), std::string::npos) << p.screen();
}

} // namespace
} // namespace telvyra::e2e
