// The serial device behind a COM port, on real pseudo-terminals: the test holds the master end
// (the receiver's side) and, like the simulated receiver, keeps the slave open too.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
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


// The port's problem line as the search screen composes it, unshortened.
std::string problem_of(int com) {
    const std::string port = "COM" + std::to_string(com + 1);
    return port_problem_text(
        PortProblem{port.c_str(), device(com).problem_name(), device(com).problem_reason()});
}

struct Pty {
    int master = -1, slave = -1;
    std::string path;
    Pty() {
        char name[128] = "";
        if (openpty(&master, &slave, name, nullptr, nullptr) == 0) path = name;
        fcntl(master, F_SETFL, O_NONBLOCK);
    }
    ~Pty() { close_master(), close_slave(); }
    void close_master() {
        if (master >= 0) close(master);
        master = -1;
    }
    void close_slave() {
        if (slave >= 0) close(slave);
        slave = -1;
    }
    // What the program sent, read from the receiver's side until count bytes or a deadline.
    std::vector<uint8_t> receive(std::size_t count) {
        std::vector<uint8_t> got;
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        while (got.size() < count && Clock::now() < deadline) {
            pollfd p{master, POLLIN, 0};
            poll(&p, 1, 50);
            uint8_t buffer[65536];
            const ssize_t n = read(master, buffer, sizeof buffer);
            if (n > 0) got.insert(got.end(), buffer, buffer + n);
        }
        return got;
    }
};

// Runs the wait loop's sleeping end until done() holds or a deadline passes.
template <typename Done> bool service_until(Done done, int seconds = 5) {
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (Clock::now() > deadline) return false;
        real_loop().idle(true, next_real_tick());
    }
    return true;
}

class DeviceLine : public ::testing::Test {
  protected:
    void TearDown() override {
        devices().release_all();
        for (const char* name : {"TELVYRA_COM1", "TELVYRA_COM2"})
            unsetenv(name);
        std::filesystem::remove_all(dir_);
    }
    void use(int com, const std::string& path) {
        const std::string name = "TELVYRA_COM" + std::to_string(com + 1);
        setenv(name.c_str(), path.c_str(), 1);
    }
    static void configure(int com) { device(com).configure(LineSettings{9600, false, false}); }
    std::filesystem::path dir_ = [] {
        char pattern[] = "/tmp/telvyra-serial-XXXXXX";
        return std::filesystem::path(mkdtemp(pattern));
    }();
};

TEST_F(DeviceLine, RawLineCarriesEveryByteBothWays) {
    Pty pty;
    ASSERT_FALSE(pty.path.empty());
    use(0, pty.path);
    configure(0);
    EXPECT_EQ(problem_of(0), "");

    termios mode{};
    ASSERT_EQ(tcgetattr(pty.slave, &mode), 0);
    EXPECT_EQ(cfgetospeed(&mode), static_cast<speed_t>(B9600));
    EXPECT_EQ(mode.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(mode.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_EQ(mode.c_cflag & (CLOCAL | CREAD), static_cast<tcflag_t>(CLOCAL | CREAD));
    EXPECT_EQ(mode.c_iflag & (IXON | IXOFF | ICRNL), 0u);
    EXPECT_EQ(mode.c_lflag & (ECHO | ISIG | IEXTEN), 0u);
    EXPECT_EQ(mode.c_oflag & OPOST, 0u);
    // Frames are handed over whole: FD ends a "line", and no character edits one.
    EXPECT_NE(mode.c_lflag & ICANON, 0u);
    EXPECT_EQ(mode.c_cc[VEOL], 0xFD);
    for (const int editing : {VERASE, VKILL, VEOF, VEOL2, VWERASE, VLNEXT, VREPRINT})
        EXPECT_EQ(mode.c_cc[editing], _POSIX_VDISABLE) << "c_cc[" << editing << "]";

    // Every byte value, including CR, XON/XOFF, CTRL-C and DEL, passes unchanged.
    std::vector<uint8_t> all(256);
    for (int i = 0; i < 256; ++i)
        all[i] = static_cast<uint8_t>(i);
    for (uint8_t byte : all) {
        ASSERT_TRUE(device(0).can_send());
        device(0).send(byte);
    }
    real_loop().idle(true, next_real_tick()); // the bytes after the last FD go out once the wait sleeps
    EXPECT_EQ(pty.receive(all.size()), all);

    // Ended by a frame's FD, so the bytes after the one in the middle come over as well.
    all.push_back(0xFD);
    ASSERT_EQ(write(pty.master, all.data(), all.size()), 257);
    std::vector<uint8_t> got;
    service_until([&] {
        while (device(0).has_byte())
            got.push_back(device(0).take_byte());
        return got.size() >= all.size();
    });
    EXPECT_EQ(got, all);
    EXPECT_FALSE(device(0).has_byte());
    EXPECT_EQ(device(0).take_byte(), 0);
}

TEST_F(DeviceLine, FullLineHoldsTheByteUntilItDrains) {
    Pty pty;
    use(0, pty.path);
    configure(0);
    // Nobody reads the receiver's side, so the line fills up and the holding register stays full.
    int sent = 0;
    while (device(0).can_send() && sent < 1000000)
        device(0).send(static_cast<uint8_t>(sent++));
    ASSERT_LT(sent, 1000000);
    EXPECT_FALSE(device(0).can_send());
    int fds[4];
    bool want_write[4];
    ASSERT_EQ(device_poll_descriptors(fds, want_write, 4), 1);
    EXPECT_TRUE(want_write[0]);

    std::vector<uint8_t> got;
    service_until([&] {
        const auto more = pty.receive(1);
        got.insert(got.end(), more.begin(), more.end());
        return static_cast<int>(got.size()) >= sent && device(0).can_send();
    });
    ASSERT_EQ(static_cast<int>(got.size()), sent);
    for (int i = 0; i < sent; ++i)
        ASSERT_EQ(got[i], static_cast<uint8_t>(i)) << "byte " << i;
    EXPECT_EQ(device_poll_descriptors(fds, want_write, 4), 1);
    EXPECT_FALSE(want_write[0]);
}

TEST_F(DeviceLine, HeldExclusivelyUntilClosed) {
    Pty pty;
    use(0, pty.path);
    use(1, pty.path);
    configure(0);
    EXPECT_EQ(problem_of(0), "");
    int exclusive = 0;
    ASSERT_EQ(ioctl(pty.slave, TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 1);

    configure(1);
    EXPECT_EQ(problem_of(1), "COM2: " + pty.path + ": in use by another program");
    const int other = open(pty.path.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(other, 0);
    EXPECT_NE(flock(other, LOCK_EX | LOCK_NB), 0);

    devices().release_all();
    ASSERT_EQ(ioctl(pty.slave, TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 0);
    EXPECT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    close(other);
}

TEST_F(DeviceLine, UnusableDeviceNamesTheReason) {
    const std::string plain = (dir_ / "plain-file").string();
    std::FILE* f = std::fopen(plain.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    const std::string missing = (dir_ / "missing").string();
    const std::string too_long(300, 'x');
    const struct {
        std::string path, problem;
    } cases[] = {
        {missing, "COM1: " + missing + ": No such file or directory"},
        {plain, "COM1: " + plain + ": not a serial device"},
        {too_long, "COM1: TELVYRA_COM1 is too long"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        use(0, c.path);
        configure(0);
        EXPECT_EQ(problem_of(0), c.problem);
        // Like a UART with nothing attached: writes vanish, nothing arrives.
        EXPECT_TRUE(device(0).can_send());
        device(0).send(0xFE);
        EXPECT_FALSE(device(0).has_byte());
        int fds[4];
        bool want_write[4];
        EXPECT_EQ(device_poll_descriptors(fds, want_write, 4), 0);
        devices().release_all();
    }
}

TEST_F(DeviceLine, MissingDeviceComesBackAndGoesAway) {
    const std::string link = (dir_ / "receiver").string();
    use(0, link);
    configure(0);
    EXPECT_EQ(problem_of(0), "COM1: " + link + ": No such file or directory");

    Pty pty;
    ASSERT_EQ(symlink(pty.path.c_str(), link.c_str()), 0);
    ASSERT_TRUE(service_until([] { return problem_of(0).empty(); }));
    device(0).send(0x42);
    real_loop().idle(true, next_real_tick());
    EXPECT_EQ(pty.receive(1), std::vector<uint8_t>{0x42});
    const uint8_t reply = 0xFD;
    ASSERT_EQ(write(pty.master, &reply, 1), 1);
    ASSERT_TRUE(service_until([] { return device(0).has_byte(); }));
    EXPECT_EQ(device(0).take_byte(), 0xFD);

    // The receiver's side disappears: the port goes quiet, and the reason stays while the
    // device is missing.
    pty.close_master();
    const std::string went_away = "COM1: " + link + ": device went away";
    ASSERT_TRUE(service_until([&] { return problem_of(0) == went_away; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    device(0).poll_ready(Readiness::none);
    EXPECT_EQ(problem_of(0), went_away);
    EXPECT_TRUE(device(0).can_send());
    EXPECT_FALSE(device(0).has_byte());

    Pty again;
    std::filesystem::remove(link);
    ASSERT_EQ(symlink(again.path.c_str(), link.c_str()), 0);
    ASSERT_TRUE(service_until([] { return problem_of(0).empty(); }));
    device(0).send(0x17);
    real_loop().idle(true, next_real_tick());
    EXPECT_EQ(again.receive(1), std::vector<uint8_t>{0x17});
}

} // namespace

TEST_F(DeviceLine, AFrameArrivesWholeAtItsEnd) {
    Pty pty;
    use(0, pty.path);
    configure(0);
    const std::vector<uint8_t> head = {0xFE, 0xFE, 0xE0, 0x80, 0x7F, 0x14};
    ASSERT_EQ(write(pty.master, head.data(), head.size()), 6);
    // Nothing is handed over before the frame's end: the wait sleeps through its bytes.
    for (int i = 0; i < 5; ++i)
        real_loop().idle(true, next_real_tick());
    EXPECT_FALSE(device(0).has_byte());
    const uint8_t tail[2] = {0x35, 0xFD};
    ASSERT_EQ(write(pty.master, tail, 2), 2);
    std::vector<uint8_t> got;
    service_until([&] {
        while (device(0).has_byte())
            got.push_back(device(0).take_byte());
        return got.size() >= 8;
    });
    EXPECT_EQ(got, (std::vector<uint8_t>{0xFE, 0xFE, 0xE0, 0x80, 0x7F, 0x14, 0x35, 0xFD}));
}
