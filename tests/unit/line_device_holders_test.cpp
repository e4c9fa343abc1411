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
    static std::string file_or_dash(const fs::path& path) {
        if (!fs::exists(path)) return "-";
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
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
    EXPECT_EQ(held.state(), TransportState::failed);
    EXPECT_EQ(held.reason().rfind("in use by another program (", 0), 0u) << held.reason();
    EXPECT_NE(held.reason().find("pid " + std::to_string(child_) + ")"), std::string::npos)
        << held.reason();
    EXPECT_EQ(held.descriptor(), -1) << "the device is not opened";

    lock(lock_name, std::to_string(dead_pid()) + "\n");
    TtyTransport free(device, dir_.string());
    free.open(LineSettings{9600, false, false});
    EXPECT_EQ(free.state(), TransportState::open) << free.reason();
    free.close();
    close(master);
    close(slave);
}

// The name other programs look for: the device's own, whatever link it was reached by.
TEST_F(UucpLocks, AreNamedAfterTheResolvedDevice) {
    fs::create_directory(devices());
    const std::string real = devices() + "/ttyUSB3";
    std::ofstream(real) << "";
    const std::string link = devices() + "/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";
    fs::create_symlink(real, link);
    const std::string tree = devices().substr(1);
    std::string flattened = tree;
    for (char& c : flattened)
        if (c == '/') c = '_';
    EXPECT_EQ(uucp_lock_name(link), "LCK.." + flattened + "_ttyUSB3");
    EXPECT_EQ(uucp_lock_name("/dev/ttyS0"), "LCK..ttyS0");
    EXPECT_EQ(uucp_lock_name("/dev/pts/3"), "LCK..pts_3");
    EXPECT_EQ(uucp_lock_name("/dev/serial/by-id/no-such-adapter"), "LCK..serial_by-id_no-such-adapter");
}

// Our own lock on a pseudo-terminal, in each kind of lock directory: what is written, what is
// left as it was, and that a close leaves nothing of ours behind.
TEST_F(UucpLocks, OursIsWrittenOnlyWhereItMayBeAndGoesAtClose) {
    int master = -1, slave = -1;
    char name[128] = "";
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    const std::string device = name;
    const std::string lock_file = uucp_lock_name(device);
    char ours[16];
    std::snprintf(ours, sizeof ours, "%10d\n", static_cast<int>(getpid()));
    const std::string live = std::to_string(live_pid()) + "\n";
    const std::string stale = std::to_string(dead_pid()) + "\n";
    const struct {
        const char* name;
        std::string before; // the lock file there before; "-": none
        TransportState state;
        std::string while_open; // what the lock file holds while the device is open
        std::string after;      // and after the close; "-": no file
    } cases[] = {
        {"NoLock", "-", TransportState::open, ours, "-"},
        {"StaleLock", stale, TransportState::open, ours, "-"},
        {"OurOwnLeftBehind", ours, TransportState::open, ours, "-"},
        {"LiveLock", live, TransportState::failed, live, live},
        {"ForeignLock", "minicom was here\n", TransportState::open, "minicom was here\n",
         "minicom was here\n"},
        {"EmptyLock", "", TransportState::open, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(dir_ / lock_file);
        if (c.before != "-") lock(lock_file.substr(5), c.before);
        {
            TtyTransport line(device, dir_.string());
            line.open(LineSettings{9600, false, false});
            EXPECT_EQ(line.state(), c.state) << line.reason();
            EXPECT_EQ(file_or_dash(dir_ / lock_file), c.while_open);
            line.close();
            EXPECT_EQ(file_or_dash(dir_ / lock_file), c.after);
            line.open(LineSettings{9600, false, false});
        }
        EXPECT_EQ(file_or_dash(dir_ / lock_file), c.after) << "after the transport's end";
        // Nothing but the lock file: our file of our own is gone again.
        std::size_t files = 0;
        for (const auto& entry : fs::directory_iterator(dir_)) files += entry.is_regular_file();
        EXPECT_EQ(files, c.after == "-" ? 0u : 1u);
    }

    // No directory: the device is opened all the same, and nothing is written anywhere.
    TtyTransport nowhere(device, (dir_ / "missing").string());
    nowhere.open(LineSettings{9600, false, false});
    EXPECT_EQ(nowhere.state(), TransportState::open) << nowhere.reason();
    EXPECT_FALSE(fs::exists(dir_ / "missing"));
    nowhere.close();
    close(master);
    close(slave);
}

// A directory this user may not write: the device is not held up, no lock is written. Root may
// write any directory, so as root the test takes another user first, in a child.
TEST_F(UucpLocks, AReadOnlyDirectoryGetsNoLock) {
    fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    const fs::path read_only = dir_ / "read-only";
    fs::create_directory(read_only);
    fs::permissions(read_only, fs::perms::owner_read | fs::perms::owner_exec |
                                   fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec);
    const pid_t child = fork();
    if (child == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(100);
        UucpLock lock;
        long holder = 0;
        const UucpLockResult result = lock.take(read_only.string(), "/dev/ttyS7", holder);
        _exit(static_cast<int>(result));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(UucpLockResult::not_written));
    EXPECT_TRUE(fs::is_empty(read_only));
}

// A lock left by a program that ended without removing it is replaced; the program that holds
// one is never removed, also when the lock is in the old binary form.
TEST_F(UucpLocks, TakeNeverGoesOverALiveLock) {
    const int binary = static_cast<int>(live_pid());
    const std::string lock_file = uucp_lock_name("/dev/ttyS7");
    lock(lock_file.substr(5), std::string(reinterpret_cast<const char*>(&binary), sizeof binary));
    UucpLock lock_taken;
    long holder = 0;
    EXPECT_EQ(lock_taken.take(dir_.string(), "/dev/ttyS7", holder), UucpLockResult::held);
    EXPECT_EQ(holder, child_);
    lock_taken.release();
    EXPECT_EQ(fs::file_size(dir_ / lock_file), sizeof binary) << "the holder's lock stays whole";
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
                   {"dialout", true, false, false, ""},
                   "Permission denied: add your user to group dialout"},
        DeniedCase{"AddedButNotLoggedInAgain",
                   {"dialout", true, true, false, ""},
                   "Permission denied: log in again to join group dialout"},
        DeniedCase{"InTheGroupAlready", {"dialout", true, true, true, ""}, "Permission denied"},
        DeniedCase{"GroupMayNotUseIt", {"root", false, false, false, ""}, "Permission denied"},
        DeniedCase{"GroupUnknown", {"", true, false, false, ""}, "Permission denied"},
        DeniedCase{"UucpGroup", {"uucp", true, false, false, "uucp"},
                   "Permission denied: add your user to group uucp"},
        // Joining root's group (or any group that is not for serial devices) is no cure.
        DeniedCase{"OwnedByRootMode0600",
                   {"root", false, false, false, "root"},
                   "Permission denied: owned by root, group root; a udev rule can give it to "
                   "group dialout"},
        DeniedCase{"OtherGroupThatMayUseIt",
                   {"plugdev", true, false, false, "root"},
                   "Permission denied: owned by root, group plugdev; a udev rule can give it to "
                   "group dialout"},
        DeniedCase{"DialoutWithoutGroupRights",
                   {"dialout", false, false, false, "root"},
                   "Permission denied: owned by root, group dialout; a udev rule can give it to "
                   "group dialout"}),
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
