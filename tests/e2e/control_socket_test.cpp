// The control socket and the event stream end to end: a client drives the receiver and the
// simulator's frames and the screen show it; a subscription during a transmission; a client of
// another user turned away; a flood of commands while the poll cycle goes on; the socket's path
// refused when it is taken or not a socket.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"
#include "operating_fixture.h"

using namespace telvyra::e2e;

namespace {

const char* const STATUS_QUERY = "FE FE 80 E0 7F 05 FD";

int connect_to(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (fd >= 0) close(fd);
        return -1;
    }
    fcntl(fd, F_SETFL, O_NONBLOCK);
    return fd;
}

// One client of the control socket, read without blocking while the program's screen is read.
class Client {
  public:
    explicit Client(const std::string& path) : fd_(connect_to(path)) {}
    ~Client() {
        if (fd_ >= 0) close(fd_);
    }
    bool connected() const { return fd_ >= 0; }
    bool send(const std::string& bytes) {
        std::size_t put = 0;
        while (put < bytes.size()) {
            pollfd wait{fd_, POLLOUT, 0};
            if (poll(&wait, 1, 5000) <= 0) return false;
            const ssize_t n = write(fd_, bytes.data() + put, bytes.size() - put);
            if (n < 0 && errno != EAGAIN) return false;
            if (n > 0) put += static_cast<std::size_t>(n);
        }
        return true;
    }
    // What arrived so far, whole lines only; ended() once the program closed the connection.
    const std::vector<std::string>& lines() {
        char buffer[65536];
        for (;;) {
            const ssize_t n = read(fd_, buffer, sizeof buffer);
            if (n == 0) ended_ = true;
            if (n <= 0) break;
            partial_.append(buffer, static_cast<std::size_t>(n));
        }
        for (std::size_t end = partial_.find('\n'); end != std::string::npos;
             end = partial_.find('\n')) {
            lines_.push_back(partial_.substr(0, end));
            partial_.erase(0, end + 1);
        }
        return lines_;
    }
    bool ended() {
        lines();
        return ended_;
    }
    bool has_line(const std::string& pattern) {
        const std::regex wanted(pattern);
        for (const std::string& line : lines())
            if (std::regex_search(line, wanted)) return true;
        return false;
    }
    std::string all() {
        std::string text;
        for (const std::string& line : lines())
            text += line + "\n";
        return text;
    }

  private:
    int fd_;
    std::string partial_;
    std::vector<std::string> lines_;
    bool ended_ = false;
};

std::vector<std::string> frames_from_program(const std::string& trace_path) {
    std::vector<std::string> frames;
    for (const TraceFrame& frame : read_trace(trace_path))
        if (frame.from_program && !frame.bytes.empty()) frames.push_back(frame.hex);
    return frames;
}

class ControlSocket : public OperatingFixture {
  protected:
    void operate_with(const std::vector<std::string>& arguments) {
        ProgramSetup setup;
        setup.arguments = arguments;
        program_ = std::make_unique<Program>(sim().device(), setup);
        ASSERT_TRUE(reach_operating_screen(*program_)) << program_->screen();
    }
    bool answered(Client& client, const std::string& pattern) {
        return program().wait_until([&] { return client.has_line(pattern); });
    }
    const std::string socket_ = dir_.file("control");
};

TEST_F(ControlSocket, ClientTunesSwitchesModeAndSetsTheVolumeUnderRemoteControl) {
    const std::string trace = dir_.file("sim-trace");
    start({"--trace", trace}, "31");
    ASSERT_NO_FATAL_FAILURE(operate_with({"--control-socket", socket_}));
    struct stat made {};
    ASSERT_EQ(lstat(socket_.c_str(), &made), 0);
    EXPECT_TRUE(S_ISSOCK(made.st_mode));
    EXPECT_EQ(made.st_mode & 0777, 0600u);

    Client client(socket_);
    ASSERT_TRUE(client.connected());
    // Under local control the volume is not the program's to set, as with the arrow keys.
    ASSERT_TRUE(client.send(R"({"id":1,"cmd":"volume","value":40})"
                            "\n"));
    EXPECT_TRUE(answered(client, R"(^\{"id":1,"ok":false,"error":"not_now","message":"volume)"))
        << client.all();
    ASSERT_TRUE(client.send(R"({"id":2,"cmd":"remote","on":true})"
                            "\n"
                            R"({"id":3,"cmd":"volume","value":40})"
                            "\n"
                            R"({"id":4,"cmd":"tune","frequency_hz":145500000})"
                            "\n"
                            R"({"id":5,"cmd":"mode","mode":"WFM"})"
                            "\n"
                            R"({"id":6,"cmd":"tune","frequency_hz":824000000})"
                            "\n"));
    EXPECT_TRUE(answered(client, R"(^\{"id":6,)")) << client.all();
    const std::vector<std::string> expected = {
        R"({"id":1,"ok":false,"error":"not_now","message":"volume and squelch are under local control"})",
        R"({"id":2,"ok":true})",
        R"({"id":3,"ok":true})",
        R"({"id":4,"ok":true})",
        R"({"id":5,"ok":true})",
        R"({"id":6,"ok":false,"error":"invalid_frequency","message":"Frequency out of range"})",
    };
    EXPECT_EQ(client.lines(), expected);

    Program& p = program();
    EXPECT_TRUE(wait_for_status(p, sim(), "frequency: 145\\.500000 MHz WFM\n"))
        << sim().last_status();
    EXPECT_TRUE(wait_for_status(p, sim(), "volume: 40, squelch: 25 \\(remote;"))
        << sim().last_status();
    EXPECT_TRUE(p.wait_for_text(8, 13, " 145.5000 MHz")) << p.screen();
    EXPECT_TRUE(p.wait_for_text(29, 13, "Wide FM")) << p.screen();
    EXPECT_TRUE(p.wait_for_text(26, 16, "40  Remote")) << p.screen();

    // The frames went in the order asked for, each between poll cycles: remote, the levels
    // sent back, the volume, then narrow FM and the frequency, then wide FM.
    std::vector<std::string> commands;
    for (const std::string& frame : frames_from_program(trace))
        if (frame.rfind("FE FE 80 E0 7F 13", 0) == 0 || frame.rfind("FE FE 80 E0 7F 15", 0) == 0 ||
            frame.rfind("FE FE 80 E0 7F 17", 0) == 0 || frame.rfind("FE FE 80 E0 06", 0) == 0 ||
            frame.rfind("FE FE 80 E0 05 00 00 50 45 01", 0) == 0)
            commands.push_back(frame);
    const std::vector<std::string> sent = {
        "FE FE 80 E0 7F 13 01 FD", "FE FE 80 E0 7F 15 35 FD", "FE FE 80 E0 7F 17 25 FD",
        "FE FE 80 E0 7F 15 40 FD", "FE FE 80 E0 06 05 FD",    "FE FE 80 E0 05 00 00 50 45 01 FD",
        "FE FE 80 E0 06 06 FD",
    };
    EXPECT_EQ(commands, sent);
}

TEST_F(ControlSocket, SubscribingDuringATransmissionGivesTheStateAndItsEnd) {
    start({}, "32");
    const std::string events = dir_.file("events.jsonl");
    ASSERT_NO_FATAL_FAILURE(operate_with({"--control-socket", socket_, "--events", events}));
    Program& p = program();
    ASSERT_TRUE(sim().command("signal 55"));
    ASSERT_TRUE(sim().command("ctcss 71.9"));
    ASSERT_TRUE(sim().command("squelch open"));
    EXPECT_TRUE(p.wait_for_text(11, 19, " Open ")) << p.screen();

    Client client(socket_);
    ASSERT_TRUE(client.send("{\"id\":\"s\",\"cmd\":\"subscribe\"}\n"));
    // The answer, then at once the newest state: the squelch open, the tone decoded.
    EXPECT_TRUE(answered(client, R"("event":"state".*"squelch_open":true,"signal_dbm":-55,)"))
        << client.all();
    ASSERT_FALSE(client.lines().empty());
    EXPECT_EQ(client.lines()[0], R"({"id":"s","ok":true})");
    EXPECT_TRUE(client.has_line(R"("ctcss_hz":71.9,)")) << client.all();

    ASSERT_TRUE(sim().command("dtmf 7"));
    EXPECT_TRUE(answered(client, R"(^\{"v":1,"event":"dtmf","time":"[-0-9T:.+]+","digit":"7"\}$)"))
        << client.all();
    ASSERT_TRUE(sim().command("squelch closed"));
    EXPECT_TRUE(answered(
        client,
        R"("event":"transmission_end".*"frequency_hz":146520000,"mode":"NFM".*"peak_dbm":-55,.*"ctcss_hz":71\.9,.*"dtmf":"7".*"reason":"squelch_closed")"))
        << client.all();
    EXPECT_TRUE(answered(client, R"("event":"state".*"squelch_open":false,"signal_dbm":null)"))
        << client.all();
    // The file has it all from the start, the transmission's start too.
    const std::string written = file_text(events);
    EXPECT_TRUE(std::regex_search(
        written,
        std::regex(
            R"(^\{"v":1,"event":"receiver_found","time":"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}[+-]\d\d:\d\d","identity":"native"\}\n)")))
        << written;
    EXPECT_NE(written.find("\"event\":\"transmission_start\""), std::string::npos) << written;
    EXPECT_NE(written.find("\"event\":\"transmission_end\""), std::string::npos) << written;
}

TEST_F(ControlSocket, AClientOfAnotherUserIsTurnedAwayAndChangesNothing) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run a client as another user";
    // A group the other user is not a member of; the client runs with it as its group, so the
    // socket's mode lets it connect and only its credentials turn it away.
    const group* tty = getgrnam("tty");
    ASSERT_NE(tty, nullptr);
    const gid_t gid = tty->gr_gid;
    const std::string trace = dir_.file("sim-trace");
    start({"--trace", trace}, "33");
    ASSERT_NO_FATAL_FAILURE(operate_with({"--control-socket", socket_, "--control-group", "tty"}));
    struct stat made {};
    ASSERT_EQ(lstat(socket_.c_str(), &made), 0);
    EXPECT_EQ(made.st_mode & 0777, 0660u);
    EXPECT_EQ(made.st_gid, gid);
    // The directory is the other user's to pass through.
    chmod(dir_.path().c_str(), 0711);

    int answer[2];
    ASSERT_EQ(pipe(answer), 0);
    const pid_t child = fork();
    if (child == 0) {
        close(answer[0]);
        if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(65534) != 0) _exit(3);
        const int fd = connect_to(socket_);
        if (fd < 0) _exit(4);
        const char request[] = "{\"id\":1,\"cmd\":\"tune\",\"frequency_hz\":145500000}\n";
        [[maybe_unused]] ssize_t put = write(fd, request, sizeof request - 1);
        fcntl(fd, F_SETFL, 0);
        char buffer[512];
        alarm(10);
        for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
            put = write(answer[1], buffer, static_cast<std::size_t>(n));
        _exit(0);
    }
    close(answer[1]);
    std::string told;
    Program& p = program();
    int status = -1;
    EXPECT_TRUE(p.wait_until([&] { return waitpid(child, &status, WNOHANG) == child; }));
    char buffer[512];
    for (ssize_t n; (n = read(answer[0], buffer, sizeof buffer)) > 0;)
        told.append(buffer, static_cast<std::size_t>(n));
    close(answer[0]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(told, "{\"id\":null,\"ok\":false,\"error\":\"forbidden\",\"message\":\"not "
                    "admitted\"}\n");

    // The program's own user is let in, and nothing of the other's reached the receiver.
    Client own(socket_);
    ASSERT_TRUE(own.send("{\"id\":2,\"cmd\":\"get\"}\n"));
    EXPECT_TRUE(answered(own, R"(^\{"id":2,"ok":true,"state":\{"frequency_hz":146520000,)"))
        << own.all();
    for (const std::string& frame : frames_from_program(trace))
        EXPECT_EQ(frame.find("FE FE 80 E0 05 00 00 50 45 01"), std::string::npos) << frame;
}

TEST_F(ControlSocket, AFloodOfCommandsIsBoundedAndThePollCycleGoesOn) {
    const std::string trace = dir_.file("sim-trace");
    start({"--trace", trace}, "34");
    ASSERT_NO_FATAL_FAILURE(operate_with({"--control-socket", socket_}));
    Client client(socket_);
    ASSERT_TRUE(client.send("{\"id\":0,\"cmd\":\"remote\",\"on\":true}\n"));
    EXPECT_TRUE(answered(client, R"(^\{"id":0,"ok":true\}$)")) << client.all();
    // A thousand commands at once, each one a frame for the receiver, with a line of 100 KiB
    // and a line that is not JSON among them.
    std::string flood;
    for (int i = 1; i <= 1000; ++i) {
        flood += "{\"id\":" + std::to_string(i) +
                 ",\"cmd\":\"volume\",\"value\":" + std::to_string(i % 2 == 0 ? 30 : 31) + "}\n";
        if (i == 500) flood += std::string(100 * 1024, ' ') + "\n{\"id\":\n";
    }
    ASSERT_TRUE(client.send(flood));
    // Every request answered once: the first, the thousand and the two bad lines.
    EXPECT_TRUE(program().wait_until([&] { return client.lines().size() >= 1003; }, 60.0))
        << client.lines().size();
    EXPECT_EQ(client.lines().size(), 1003u);

    int ok = -1, busy = 0, bad = 0; // the first, remote control, is not counted
    for (const std::string& line : client.lines()) {
        if (line.find("\"ok\":true") != std::string::npos) ++ok;
        if (line.find("\"error\":\"busy\"") != std::string::npos) ++busy;
        if (line.find("\"error\":\"bad_request\"") != std::string::npos) ++bad;
    }
    EXPECT_EQ(ok + busy, 1000);
    EXPECT_EQ(bad, 2);
    EXPECT_GE(ok, 32);
    EXPECT_GT(busy, 0);

    // Between any two of the volume frames a poll cycle went out: each began with the status.
    const std::vector<std::string> frames = frames_from_program(trace);
    int volumes = 0, cycles_between = 0;
    bool status_since = true;
    for (const std::string& frame : frames) {
        if (frame == STATUS_QUERY) status_since = true;
        if (frame.rfind("FE FE 80 E0 7F 15 3", 0) != 0) continue;
        ++volumes;
        if (status_since) ++cycles_between;
        status_since = false;
    }
    EXPECT_GE(volumes, ok - 1);
    EXPECT_EQ(cycles_between, volumes);
    // The operating screen went on being drawn, and the program answers at once still.
    EXPECT_TRUE(program().wait_for_text(26, 16, "3")) << program().screen();
    ASSERT_TRUE(client.send("{\"id\":\"after\",\"cmd\":\"get\"}\n"));
    EXPECT_TRUE(answered(client, R"(^\{"id":"after","ok":true,"state")")) << client.all();
}

TEST_F(ControlSocket, ClientsGoneMidAnswerOrSilentOrHalfALineHoldNothingUp) {
    start({}, "37");
    ASSERT_NO_FATAL_FAILURE(operate_with({"--control-socket", socket_}));
    {
        Client silent(socket_), half(socket_), gone(socket_);
        ASSERT_TRUE(half.send("{\"id\":1,\"cmd\":\"tu"));
        std::string many;
        for (int i = 0; i < 200; ++i)
            many += "{\"id\":" + std::to_string(i) + ",\"cmd\":\"get\"}\n";
        ASSERT_TRUE(gone.send(many));
        // All three go without reading a byte, the last before its answers are written.
    }
    program().settle(0.5);
    Client after(socket_);
    ASSERT_TRUE(after.send("{\"id\":\"after\",\"cmd\":\"get\"}\n"));
    EXPECT_TRUE(answered(after, R"(^\{"id":"after","ok":true,"state")")) << after.all();
    EXPECT_TRUE(program().wait_for_text(8, 13, " 146.5200 MHz")) << program().screen();
}

TEST_F(ControlSocket, APathTakenOrNotASocketIsRefused) {
    start({}, "35");
    ASSERT_NO_FATAL_FAILURE(operate_with({"--control-socket", socket_}));
    // Another run on the same path leaves the serving one alone.
    Headless second({"--control-socket", socket_, sim().device()});
    EXPECT_EQ(second.wait_exit(), 1);
    EXPECT_NE(second.errors().find("another program is serving on it"), std::string::npos)
        << second.errors();
    Client still(socket_);
    ASSERT_TRUE(still.send("{\"id\":1,\"cmd\":\"get\"}\n"));
    EXPECT_TRUE(answered(still, R"(^\{"id":1,"ok":true)")) << still.all();

    const std::string regular = dir_.file("regular"), link = dir_.file("link");
    ASSERT_TRUE(std::system(("echo kept > " + regular).c_str()) == 0);
    ASSERT_EQ(symlink(socket_.c_str(), link.c_str()), 0);
    for (const std::string& path : {regular, link}) {
        Headless refused({"--control-socket", path, sim().device()});
        EXPECT_EQ(refused.wait_exit(), 1) << path;
        EXPECT_NE(refused.errors().find("not a socket"), std::string::npos) << refused.errors();
    }
    EXPECT_EQ(file_text(regular), "kept\n");
}

TEST_F(ControlSocket, AStaleSocketIsReplacedAndTheNinthClientIsBusy) {
    start({}, "36");
    // A socket file nothing accepts on, as a program that was killed leaves behind.
    const int stale = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socket_.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(stale);
    ASSERT_NO_FATAL_FAILURE(operate_with({"--control-socket", socket_}));

    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < 8; ++i) {
        clients.push_back(std::make_unique<Client>(socket_));
        ASSERT_TRUE(clients.back()->send("{\"id\":" + std::to_string(i) + ",\"cmd\":\"get\"}\n"));
        EXPECT_TRUE(answered(*clients.back(), "\"ok\":true")) << i;
    }
    Client ninth(socket_);
    EXPECT_TRUE(program().wait_until([&] { return ninth.ended(); }));
    EXPECT_EQ(ninth.all(), "{\"id\":null,\"ok\":false,\"error\":\"busy\",\"message\":\"too many "
                           "clients\"}\n");
    // One goes; another comes in once the program has seen it go.
    clients.pop_back();
    bool admitted = false;
    for (int attempt = 0; attempt < 20 && !admitted; ++attempt) {
        Client tenth(socket_);
        ASSERT_TRUE(tenth.send("{\"id\":10,\"cmd\":\"get\"}\n"));
        program().wait_until(
            [&] { return tenth.ended() || tenth.has_line("\"id\":10,\"ok\":true"); });
        admitted = tenth.has_line("\"id\":10,\"ok\":true");
    }
    EXPECT_TRUE(admitted);
}

} // namespace
