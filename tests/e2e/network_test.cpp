// The program on network lines: through a real ser2net (raw TCP, and telnet with RFC 2217)
// to the simulated receiver's pseudo-terminal, and straight to telvyra-sim --listen; the far
// side going away and coming back; a second client of --listen refused; a name server that
// never answers.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "harness.h"
#include "ser2net.h"

using telvyra::peers::Ser2net;
using telvyra::peers::Ser2netMode;

namespace telvyra::e2e {
namespace {

// Runs the program against lines that are TCP connections and judges it by its emulated screen and
// by the simulator's reports. The route tests start a simulator, with ser2net in front of it on
// two of the three routes, and hand the resulting device name to a Program. Other tests add a
// second client, pass unusable names, or replace the receiver with a listener served by a thread
// of the test. Where there is a far side, it must be up before the Program starts, because its
// port, and so the device name, is settled only then.
const std::string SEARCH_MESSAGE = "Unable to Communicate With Telvyra";

enum class Path { ser2net_raw, ser2net_rfc2217, listen };

struct Route {
    const char* name;
    Path path;
    const char* prefix; // of the device name the program is given
};

// GoogleTest finds this overload by the argument's type and prints the name in failure messages
// instead of the struct's raw bytes.
void PrintTo(const Route& route, std::ostream* out) {
    *out << route.name;
}

class NetworkLines : public ::testing::TestWithParam<Route> {
  protected:
    Ser2netMode mode() const {
        return GetParam().path == Path::ser2net_raw ? Ser2netMode::raw : Ser2netMode::rfc2217;
    }
    // The simulated receiver, and the way to it for the program (on port, 0 for a free one);
    // false when either did not start.
    bool start_receiver(uint16_t port = 0) {
        std::vector<std::string> options = {"--scenario", "quiet", "--seed", "10"};
        if (GetParam().path == Path::listen)
            options.insert(options.end(), {"--listen", "127.0.0.1:" + std::to_string(port)});
        sim_ = std::make_unique<Simulator>(options);
        if (!sim_->started()) return false;
        if (GetParam().path == Path::listen) {
            device_ = sim_->listening();
            return true;
        }
        return start_ser2net(port);
    }
    bool start_ser2net(uint16_t port) {
        ser2net_ = std::make_unique<Ser2net>(dir_.path(), sim_->device(), mode(), port);
        device_ = ser2net_->device_name();
        return ser2net_->started();
    }
    uint16_t port() const {
        return static_cast<uint16_t>(std::stoi(device_.substr(device_.rfind(':') + 1)));
    }
    void TearDown() override {
        if (program_ != nullptr) {
            EXPECT_TRUE(program_->running()) << program_->screen();
        }
        program_.reset();
        ser2net_.reset();
        sim_.reset();
    }

    // Declared first and so destroyed last, after the ser2net that was given its path.
    const ScratchDirectory dir_;
    std::unique_ptr<Simulator> sim_;
    std::unique_ptr<Ser2net> ser2net_;
    std::unique_ptr<Program> program_;
    std::string device_;
};

TEST_P(NetworkLines, OperateTheReceiver) {
    ASSERT_TRUE(start_receiver()) << "the receiver or ser2net did not start";
    // Searching with rfind from position 0 can match only at the very start, so 0 means the name
    // begins with the prefix; anything else gives npos.
    EXPECT_EQ(device_.rfind(GetParam().prefix, 0), 0u) << device_;
    program_ = std::make_unique<Program>(device_);
    Program& p = *program_;
    ASSERT_TRUE(reach_operating_screen(p)) << p.screen();
    EXPECT_EQ(p.text(15, 24, 7), "Telvyra") << p.screen();

    ASSERT_TRUE(type_frequency(p, "145.5")) << p.screen();
    // Checks the direction from program to receiver: the typed 145.5 must arrive as 145.500000 in
    // the simulator's own report, not merely appear on the screen.
    EXPECT_TRUE(wait_for_status(p, *sim_, "frequency: 145\\.500000 MHz NFM\n"))
        << sim_->last_status();
    EXPECT_TRUE(p.wait_for_text(9, 13, "145.5000 MHz")) << p.screen();
    // Now the other direction: the change is made at the receiver and must reach the screen.
    ASSERT_TRUE(sim_->command("squelch open"));
    ASSERT_TRUE(sim_->command("ctcss 71.9"));
    EXPECT_TRUE(p.wait_for_text(47, 13, "71.9  Hz")) << p.screen();
}

// The far side goes away: the reason shows and the search runs; once it is back on its port
// the program finds the receiver by itself.
TEST_P(NetworkLines, FarSideGoneShowsWhyAndComesBack) {
    ASSERT_TRUE(start_receiver());
    program_ = std::make_unique<Program>(device_);
    Program& p = *program_;
    ASSERT_TRUE(reach_operating_screen(p)) << p.screen();

    // Read before the stop, because the program keeps the device name it was started with: the far
    // side has to return on this same port, and port 0 would pick another.
    const uint16_t again = port();
    // On the ser2net routes the simulator stays up and only the way to it disappears; on the
    // Listen route the simulator is the far side, so it ends itself.
    if (ser2net_ != nullptr)
        ser2net_->stop();
    else
        sim_->stop();
    EXPECT_TRUE(p.wait_for_text(24, 12, SEARCH_MESSAGE)) << p.screen();
    // With nothing listening on the port, the program's new connection attempts are refused by the
    // system, and that is the reason expected here.
    EXPECT_TRUE(p.wait_for_text(3, 22, "COM1: " + device_ + ": Connection refused")) << p.screen();

    ASSERT_TRUE(ser2net_ != nullptr ? start_ser2net(again) : start_receiver(again));
    EXPECT_TRUE(p.wait_until([&] { return p.text(15, 24, 7) == "Telvyra"; })) << p.screen();
    // The reason must also go away once the line works again, so the wait is for a row 22 without
    // "COM1:".
    EXPECT_TRUE(p.wait_until([&] { return p.row_text(22).find("COM1:") == std::string::npos; }))
        << p.screen();
}

INSTANTIATE_TEST_SUITE_P(Routes, NetworkLines,
                         ::testing::Values(Route{"Ser2netRaw", Path::ser2net_raw, "tcp:127.0.0.1:"},
                                           Route{"Ser2netRfc2217", Path::ser2net_rfc2217,
                                                 "rfc2217:127.0.0.1:"},
                                           Route{"Listen", Path::listen, "tcp:127.0.0.1:"}),
                         [](const auto& info) { return std::string(info.param.name); });

// One client at a time: a second one is told so and closed, and the first carries on.
TEST(Listen, SecondClientIsRefusedWithAMessage) {
    Simulator sim({"--scenario", "quiet", "--listen", "0"});
    ASSERT_TRUE(sim.started());
    Program p(sim.listening());
    // Reaching the operating screen proves that the program holds the one connection, so the
    // socket opened below is certain to be the second.
    ASSERT_TRUE(reach_operating_screen(p)) << p.screen();

    const std::string name = sim.listening();
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(std::stoi(name.substr(name.rfind(':') + 1))));
    const int second = socket(AF_INET, SOCK_STREAM, 0);
    // Success is expected even for a refused client: the refusal comes as a message on an
    // established connection, not as a failed connect.
    ASSERT_EQ(connect(second, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    std::string said;
    char buffer[256];
    ssize_t n = 0;
    pollfd wait{second, POLLIN, 0};
    // Ends when the far side closes (n is 0), on a read error (n is -1), or after 5 s of silence.
    // After a silence that follows some text, n keeps its last positive count, so the check for 0
    // below tells a real close from a connection left open.
    while (poll(&wait, 1, 5000) > 0 && (n = read(second, buffer, sizeof buffer)) > 0)
        said.append(buffer, static_cast<std::size_t>(n));
    close(second);
    EXPECT_EQ(said, "telvyra-sim: busy: another client is connected (one at a time)\r\n");
    EXPECT_EQ(n, 0) << "closed after the message";

    // A fresh frequency carried to the simulator shows that the first client's line still works
    // after the refusal.
    ASSERT_TRUE(type_frequency(p, "146.52")) << p.screen();
    EXPECT_TRUE(wait_for_status(p, sim, "frequency: 146\\.520000 MHz NFM\n")) << sim.last_status();
    EXPECT_TRUE(p.running());
}

// A device name that cannot be used says why on the problem line; the search goes on.
TEST(BadNetworkNames, AreNamedOnTheProblemLine) {
    // The first name lacks a port; the second has one just past the largest allowed, 65535. No far
    // side is needed, as the names themselves are refused.
    const struct {
        std::string name, reason;
    } cases[] = {
        {"tcp:localhost", "COM1: tcp:localhost: no port: use tcp:HOST:PORT or rfc2217:HOST:PORT"},
        {"rfc2217:localhost:65536",
         "COM1: rfc2217:localhost:65536: the port must be a number from 1 to 65535"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Program p(c.name);
        ASSERT_TRUE(pass_title_and_choose_com1(p)) << p.screen();
        EXPECT_TRUE(p.wait_for_text(24, 12, SEARCH_MESSAGE)) << p.screen();
        EXPECT_TRUE(p.wait_for_text(3, 22, c.reason)) << p.screen();
        // Byte 0x18 is Ctrl+X, on which the program is expected to end with status 0 even while it
        // searches.
        p.send("\x18");
        EXPECT_EQ(p.wait_exit(), 0);
    }
}

// The program's main thread as the kernel sees it: what it waits in ("do_sys_poll",
// "futex_wait_queue"; "0" while it runs), and how many threads the program has.
std::string waiting_in(pid_t pid) {
    return file_text("/proc/" + std::to_string(pid) + "/wchan");
}
int threads_of(pid_t pid) {
    const std::string status = file_text("/proc/" + std::to_string(pid) + "/status");
    const std::size_t at = status.find("Threads:");
    return at == std::string::npos ? 0 : std::atoi(status.c_str() + at + 8);
}

// A name server that takes every query and answers none: the program runs in a user, mount and
// network namespace of its own whose resolver is a UDP socket nobody answers from (it ends with
// the program, its parent once the shell has become the program). Each lookup is given up after
// its time; giving it up never makes the program wait for the library, and the lookups tried
// again do not pile up threads.
TEST(SilentNameServer, NeverHoldsTheProgram) {
    const ScratchDirectory dir;
    const std::string resolver = dir.file("resolv.conf"), pid_file = dir.file("pid");
    {
        std::FILE* f = std::fopen(resolver.c_str(), "w");
        ASSERT_NE(f, nullptr);
        // The library waits far longer than the program does.
        std::fputs("nameserver 127.0.0.1\noptions timeout:60 attempts:1\n", f);
        std::fclose(f);
    }
    const std::string script =
        "ip link set lo up && mount --bind " + resolver + " /etc/resolv.conf && "
        "{ setpriv --pdeathsig KILL socat -u UDP4-RECV:53,bind=127.0.0.1 OPEN:/dev/null & } && "
        "echo $$ > " + pid_file +
        " && exec " TELVYRA_BIN;
    ProgramSetup setup;
    setup.command = {"/usr/bin/unshare", "--user", "--map-root-user", "--mount", "--net",
                     "/bin/sh", "-c", script};
    const std::string name = "tcp:telvyra-far-side.test:2000";
    Program p(name, setup);
    if (!p.wait_until([&] { return !file_text(pid_file).empty(); }, 5) && !p.running())
        GTEST_SKIP() << "no namespace of our own here: " << p.screen();
    const pid_t pid = static_cast<pid_t>(std::atoi(file_text(pid_file).c_str()));
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(pass_title_and_choose_com1(p)) << p.screen();
    EXPECT_TRUE(p.wait_for_text(24, 12, SEARCH_MESSAGE)) << p.screen();

    // Two lookups given up (each after 10 s) and a third begun; the main thread sampled
    // meanwhile, every few milliseconds.
    const std::string given_up = "cannot look up telvyra-far-side.test: no answer";
    const auto start = std::chrono::steady_clock::now();
    const auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    int most_threads = 0, longest_futex_samples = 0, futex_samples = 0, samples = 0;
    double given_up_at = -1;
    while (elapsed() < 24.0) {
        p.settle(0.003);
        const std::string wait = waiting_in(pid);
        futex_samples = wait.find("futex") != std::string::npos ? futex_samples + 1 : 0;
        longest_futex_samples = std::max(longest_futex_samples, futex_samples);
        most_threads = std::max(most_threads, threads_of(pid));
        ++samples;
        if (given_up_at < 0 && p.row_text(22).find(given_up) != std::string::npos)
            given_up_at = elapsed();
    }
    EXPECT_GE(given_up_at, 0) << p.screen();
    EXPECT_GT(samples, 1000);
    // A wait for the library's thread (half a second) would be a long run of samples.
    EXPECT_LT(longest_futex_samples, 10) << "the main thread waited on a lock";
    // The main thread and the library's one lookup thread; a lookup of the same name tried
    // again takes up the one given up.
    EXPECT_LE(most_threads, 2);
    p.send("\x18");
    EXPECT_EQ(p.wait_exit(), 0) << p.screen();
}

// A far side played by the test: it accepts every connection on a free loopback port and
// treats each with behave(socket, stop) until it returns or the test ends.
class HostileFarSide {
  public:
    using Behaviour = std::function<void(int socket, const std::atomic<bool>& stop)>;
    // Binding to port 0 lets the system choose a free port, which getsockname then reads back. The
    // thread starts last, once the listener and the port are set.
    explicit HostileFarSide(Behaviour behave) : behave_(std::move(behave)) {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a = peers::loopback_address(0);
        socklen_t length = sizeof a;
        bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(listener_, 4);
        getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &length);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] {
            while (!stop_) {
                pollfd wait{listener_, POLLIN, 0};
                // The 50 ms limit lets the loop notice stop_ when nobody connects.
                if (poll(&wait, 1, 50) <= 0) continue;
                const int client = accept(listener_, nullptr, nullptr);
                if (client < 0) continue;
                // Connections are served one after another on this thread; a further one waits in
                // the listen queue until behave_ returns.
                behave_(client, stop_);
                close(client);
                // Counted after the close, so connections() tells how many have been dealt with,
                // not how many have been opened.
                ++connections_;
            }
        });
    }
    // The listener is closed only after the join, because the thread polls it until then. Without
    // the join, destroying a running std::thread would end the test process.
    ~HostileFarSide() {
        stop_ = true;
        thread_.join();
        close(listener_);
    }
    uint16_t port() const { return port_; }
    int connections() const { return connections_; }

  private:
    Behaviour behave_;
    int listener_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    std::thread thread_;
};

// Reads and discards until the stop flag is set, the time is up, or the program closes or the read
// fails. The short poll keeps a silent connection from delaying the stop by more than about 50 ms.
void keep_reading(int socket, const std::atomic<bool>& stop, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    char buffer[1024];
    while (!stop && std::chrono::steady_clock::now() < until) {
        pollfd wait{socket, POLLIN, 0};
        if (poll(&wait, 1, 50) > 0 && read(socket, buffer, sizeof buffer) <= 0) return;
    }
}

void send_all(int socket, const std::vector<uint8_t>& bytes) {
    // MSG_NOSIGNAL makes a send to a connection the program has closed return an error, which is
    // ignored here; otherwise SIGPIPE would end the whole test process.
    [[maybe_unused]] const ssize_t n = send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

// Closes the far side's half and reads until the program has closed its own: a close with the
// program's frames unread would reset the connection instead.
void close_gracefully(int socket, const std::atomic<bool>& stop) {
    shutdown(socket, SHUT_WR);
    keep_reading(socket, stop, 5);
}

struct Hostility {
    const char* name;
    const char* prefix; // tcp: or rfc2217:
    HostileFarSide::Behaviour behave;
    const char* reason; // on the problem line, after "COM1: NAME: "
};

void PrintTo(const Hostility& h, std::ostream* out) {
    *out << h.name;
}

class HostileFarSides : public ::testing::TestWithParam<Hostility> {};

// Each shows its reason and is tried again; the program keeps searching and ends cleanly.
TEST_P(HostileFarSides, AreNamedAndTriedAgain) {
    // Declared before the Program and so destroyed after it: the far side is still there while the
    // program ends.
    HostileFarSide far(GetParam().behave);
    const std::string name =
        GetParam().prefix + std::string("127.0.0.1:") + std::to_string(far.port());
    Program p(name);
    ASSERT_TRUE(pass_title_and_choose_com1(p)) << p.screen();
    EXPECT_TRUE(p.wait_for_text(24, 12, SEARCH_MESSAGE)) << p.screen();
    EXPECT_TRUE(p.wait_for_text(3, 22, "COM1: " + name + ": " + GetParam().reason)) << p.screen();
    // Never held up meanwhile: the spinner turns and the clock runs.
    const std::string spinner = p.text(3, 24, 1), clock = p.text(70, 24, 8);
    EXPECT_TRUE(p.wait_until([&] { return p.text(3, 24, 1) != spinner; })) << p.screen();
    EXPECT_TRUE(p.wait_until([&] { return p.text(70, 24, 8) != clock; })) << p.screen();
    // Two finished connections mean that the program came back after the first failure. A
    // behaviour that holds on for 4 s lets two of them fit into the 10 s deadline.
    EXPECT_TRUE(p.wait_until([&] { return far.connections() >= 2; })) << "tried again";
    EXPECT_TRUE(p.running());
    p.send("\x18");
    EXPECT_EQ(p.wait_exit(), 0) << p.screen();
}

// Telnet's IAC DO for option 44, the RFC 2217 port control: the far side agrees to it.
const std::vector<uint8_t> COM_PORT_AGREED = {255, 253, 44};

INSTANTIATE_TEST_SUITE_P(
    Table, HostileFarSides,
    ::testing::Values(Hostility{"NeverAnswersTheNegotiation", "rfc2217:",
                                [](int s, const std::atomic<bool>& stop) {
                                    keep_reading(s, stop, 4);
                                },
                                "no answer to the RFC 2217 port settings"},
                      Hostility{"AnswersWithGarbage", "rfc2217:",
                                [](int s, const std::atomic<bool>& stop) {
                                    std::mt19937 random(9);
                                    std::vector<uint8_t> garbage(3000);
                                    for (uint8_t& b : garbage)
                                        b = static_cast<uint8_t>(random() % 3 == 0 ? 255
                                                                                   : random());
                                    send_all(s, COM_PORT_AGREED);
                                    send_all(s, garbage);
                                    keep_reading(s, stop, 4);
                                },
                                "telnet broken: "},
                      // One IAC SB never ended would swallow everything after it.
                      Hostility{"OpensASubnegotiationThatNeverEnds", "rfc2217:",
                                [](int s, const std::atomic<bool>& stop) {
                                    send_all(s, COM_PORT_AGREED);
                                    send_all(s, {255, 250, 44, 106});
                                    send_all(s, std::vector<uint8_t>(200, 0x10));
                                    keep_reading(s, stop, 4);
                                },
                                "telnet broken: subnegotiation too long"},
                      Hostility{"ClosesInTheMiddleOfAFrame", "tcp:",
                                [](int s, const std::atomic<bool>& stop) {
                                    send_all(s, {0xFE, 0xFE, 0xE0, 0x80, 0x7F});
                                    close_gracefully(s, stop);
                                },
                                "connection closed by the far side"},
                      Hostility{"RefusesThePortControl", "rfc2217:",
                                [](int s, const std::atomic<bool>& stop) {
                                    send_all(s, {255, 254, 44});
                                    keep_reading(s, stop, 0.5);
                                },
                                "the far side offers no RFC 2217 port control"},
                      Hostility{"FloodsThenCloses", "tcp:",
                                [](int s, const std::atomic<bool>& stop) {
                                    std::vector<uint8_t> flood(65536);
                                    for (std::size_t i = 0; i < flood.size(); ++i)
                                        flood[i] = static_cast<uint8_t>(i);
                                    for (int round = 0; round < 8 && !stop; ++round)
                                        send_all(s, flood);
                                    close_gracefully(s, stop);
                                },
                                "connection closed by the far side"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace telvyra::e2e
