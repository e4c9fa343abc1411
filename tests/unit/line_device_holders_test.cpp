// Who holds a serial device, and what a denied user is told: UUCP lock files in a directory of
// the test's own, and the advice built from the device's group.
#include <gtest/gtest.h>

#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "line/device_permission.h"
#include "line/transport_tty.h"
#include "line/uucp_lock.h"

namespace {

using namespace telvyra;
namespace fs = std::filesystem;

class UucpLocks : public ::testing::Test {
  protected:
    void TearDown() override {
        if (child_ > 0) {
            kill(child_, SIGKILL);
            waitpid(child_, nullptr, 0);
        }
        fs::remove_all(dir_);
    }
    void lock(const std::string& name, const std::string& content) {
        std::ofstream(dir_ / ("LCK.." + name), std::ios::binary) << content;
    }
    // A live process other than the test.
    pid_t live_pid() {
        child_ = fork();
        if (child_ == 0) {
            pause();
            _exit(0);
        }
        return child_;
    }
    // A pid that no process has any more.
    static pid_t dead_pid() {
        const pid_t pid = fork();
        if (pid == 0) _exit(0);
        waitpid(pid, nullptr, 0);
        return pid;
    }
    std::string devices() const { return (dir_ / "dev").string(); }
    fs::path dir_ = [] {
        char pattern[] = "/tmp/telvyra-locks-XXXXXX";
        return fs::path(mkdtemp(pattern));
    }();
    pid_t child_ = -1;
};

TEST_F(UucpLocks, NameALiveOwnerAndIgnoreTheRest) {
    const pid_t live = live_pid();
    const pid_t dead = dead_pid();
    char padded[16];
    std::snprintf(padded, sizeof padded, "%10d\n", static_cast<int>(live));
    const int binary = static_cast<int>(live);
    const struct {
        const char* name;
        std::string content;
        long owner;
    } cases[] = {
        {"AsciiLive", padded, live},
        {"AsciiUnpadded", std::to_string(live), live},
        {"BinaryLive", std::string(reinterpret_cast<const char*>(&binary), sizeof binary), live},
        {"Stale", std::to_string(dead) + "\n", 0},
        {"OwnPid", std::to_string(getpid()) + "\n", 0},
        {"Garbage", "minicom\n", 0},
        {"Empty", "", 0},
        {"NegativePid", "-1\n", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        lock("ttyUSB0", c.content);
        EXPECT_EQ(uucp_lock_owner(dir_.string(), "/dev/ttyUSB0"), c.owner);
    }
    fs::remove(dir_ / "LCK..ttyUSB0");
    EXPECT_EQ(uucp_lock_owner(dir_.string(), "/dev/ttyUSB0"), 0) << "no lock at all";
}

// A program that was given the device's other name locks that one.
TEST_F(UucpLocks, FoundUnderTheNameALinkResolvesTo) {
    fs::create_directory(devices());
    const std::string real = devices() + "/ttyUSB3";
    std::ofstream(real) << "";
    const std::string link = devices() + "/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";
    fs::create_symlink(real, link);
    lock("ttyUSB3", std::to_string(live_pid()) + "\n");
    EXPECT_EQ(uucp_lock_owner(dir_.string(), link), child_);
}

// A device that a live lock names is left alone, and the reason names its holder; a stale
// lock is no obstacle.
TEST_F(UucpLocks, LiveLockKeepsTheDeviceClosedAndStaleOneDoesNot) {
    int master = -1, slave = -1;
    char name[128] = "";
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    const std::string device = name;
    const std::string lock_name = device.substr(device.rfind('/') + 1);

    lock(lock_name, std::to_string(live_pid()) + "\n");
    TtyTransport held(device, dir_.string());
    held.open(LineSettings{9600, false, false});
    EXPECT_EQ(held.state(), TransportState::Failed);
    EXPECT_EQ(held.reason().rfind("in use by another program (", 0), 0u) << held.reason();
    EXPECT_NE(held.reason().find("pid " + std::to_string(child_) + ")"), std::string::npos)
        << held.reason();
    EXPECT_EQ(held.descriptor(), -1) << "the device is not opened";

    lock(lock_name, std::to_string(dead_pid()) + "\n");
    TtyTransport free(device, dir_.string());
    free.open(LineSettings{9600, false, false});
    EXPECT_EQ(free.state(), TransportState::Open) << free.reason();
    free.close();
    close(master);
    close(slave);
}

struct DeniedCase {
    const char* name;
    DeniedFacts facts;
    std::string reason;
};

class DeniedDevices : public ::testing::TestWithParam<DeniedCase> {};

TEST_P(DeniedDevices, SayWhatToDo) {
    EXPECT_EQ(denied_reason(GetParam().facts), GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DeniedDevices,
    ::testing::Values(
        DeniedCase{"NotInTheGroup",
                   {"dialout", true, false, false},
                   "Permission denied: add your user to group dialout"},
        DeniedCase{"AddedButNotLoggedInAgain",
                   {"dialout", true, true, false},
                   "Permission denied: log in again to join group dialout"},
        DeniedCase{"InTheGroupAlready", {"dialout", true, true, true}, "Permission denied"},
        DeniedCase{"GroupMayNotUseIt", {"root", false, false, false}, "Permission denied"},
        DeniedCase{"GroupUnknown", {"", true, false, false}, "Permission denied"}),
    [](const auto& info) { return std::string(info.param.name); });

// The facts of a real file: its group, and whether that group may read and write it.
TEST(DeniedFactsOfAFile, ComeFromItsGroupAndMode) {
    char pattern[] = "/tmp/telvyra-denied-XXXXXX";
    const fs::path dir = mkdtemp(pattern);
    const std::string file = (dir / "ttyS9").string();
    std::ofstream(file) << "";
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::group_write);
    DeniedFacts facts = denied_facts(file);
    EXPECT_FALSE(facts.group.empty());
    EXPECT_TRUE(facts.group_may_use);
    EXPECT_TRUE(facts.process_has) << "the file was made with this process's group";
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_FALSE(denied_facts(file).group_may_use);
    EXPECT_EQ(denied_facts((dir / "missing").string()).group, "");
    fs::remove_all(dir);
}

} // namespace
