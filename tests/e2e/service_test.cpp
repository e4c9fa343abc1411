// Under a service manager: the program, run as systemd runs a Type=notify unit, tells its
// notification socket that it is ready once the search has started (also with a receiver that
// is switched off), what it is doing, and pings the watchdog the unit asked for.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "harness.h"

using namespace telvyra::e2e;

namespace {

// The manager's end: a datagram socket bound in the scratch directory.
class NotifySocket {
  public:
    explicit NotifySocket(const std::string& path) : path_(path) {
        fd_ = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        bound_ = bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~NotifySocket() { close(fd_); }
    bool bound() const { return bound_; }
    const std::string& path() const { return path_; }

    // Every message received so far, in order.
    const std::vector<std::string>& messages() {
        char buffer[4096];
        for (ssize_t got; (got = recv(fd_, buffer, sizeof buffer, 0)) > 0;)
            messages_.emplace_back(buffer, static_cast<std::size_t>(got));
        return messages_;
    }
    // Waits until a message holds the text; the index of the first that does, else -1.
    int wait_for(const std::string& text, double seconds = DEADLINE_SECONDS) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        for (;;) {
            const std::vector<std::string>& got = messages();
            for (std::size_t i = 0; i < got.size(); ++i)
                if (got[i].find(text) != std::string::npos) return static_cast<int>(i);
            if (std::chrono::steady_clock::now() > deadline) return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    std::string all() {
        std::string text;
        for (const std::string& m : messages()) text += "[" + m + "]";
        return text;
    }

  private:
    std::string path_;
    int fd_ = -1;
    bool bound_ = false;
    std::vector<std::string> messages_;
};

TEST(UnderAServiceManager, AReceiverSwitchedOffStillLetsTheUnitStart) {
    const ScratchDirectory dir;
    NotifySocket manager(dir.file("notify"));
    ASSERT_TRUE(manager.bound());
    Simulator sim({"--silent", "--scenario", "quiet"});
    ASSERT_TRUE(sim.started());
    Headless program({"--headless", sim.device()},
                     {"NOTIFY_SOCKET=" + manager.path(), "WATCHDOG_USEC=400000"});
    const int ready = manager.wait_for("READY=1");
    ASSERT_GE(ready, 0) << manager.all() << program.errors();
    EXPECT_NE(manager.messages()[ready].find("STATUS=searching on " + sim.device() + "\n"),
              std::string::npos)
        << manager.all();
    // The watchdog keeps coming while the search goes on.
    const std::size_t seen = manager.messages().size();
    ASSERT_GE(manager.wait_for("WATCHDOG=1"), 0) << manager.all();
    EXPECT_TRUE(program.wait_until([&] {
        std::size_t pings = 0;
        for (std::size_t i = seen; i < manager.messages().size(); ++i)
            pings += manager.messages()[i].find("WATCHDOG=1") != std::string::npos;
        return pings >= 3;
    })) << manager.all();
    EXPECT_EQ(manager.all().find("READY=1", manager.all().find("READY=1") + 1), std::string::npos)
        << "ready told twice: " << manager.all();
    program.signal(SIGTERM);
    EXPECT_EQ(program.wait_exit(), 0);
}

TEST(UnderAServiceManager, TheStatusFollowsTheReceiver) {
    const ScratchDirectory dir;
    NotifySocket manager(dir.file("notify"));
    ASSERT_TRUE(manager.bound());
    Simulator sim({"--scenario", "quiet", "--seed", "5"});
    ASSERT_TRUE(sim.started());
    Headless program({"--headless", sim.device()}, {"NOTIFY_SOCKET=" + manager.path()});
    EXPECT_GE(manager.wait_for("STATUS=146.5200 MHz narrow FM, squelch closed"), 0)
        << manager.all() << program.errors();
    ASSERT_TRUE(sim.command("signal 50"));
    ASSERT_TRUE(sim.command("squelch open"));
    EXPECT_GE(manager.wait_for("STATUS=146.5200 MHz narrow FM, squelch open"), 0) << manager.all();
    EXPECT_EQ(manager.all().find("WATCHDOG"), std::string::npos) << "no watchdog was asked for";
    program.signal(SIGTERM);
    EXPECT_EQ(program.wait_exit(), 0);
}

} // namespace
