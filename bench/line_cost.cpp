// What a network line costs the program beside the local one: system calls and CPU time per
// poll cycle on the local line beside another (the measure's own spread), ser2net raw (tcp:) and
// ser2net telnet (rfc2217:), each with Debian's defaults and tuned (chardelay off, nodelay on the
// accepter), ser2net raw with chardelay off alone, and telvyra-sim --listen, each beside a direct
// pseudo-terminal run at the same time; the CPU and memory a far side takes that floods garbage as
// fast as TCP carries it; and the cycle rate behind 50 to 500 ms of added round trip against the
// bound that one exchange after another allows, with the learnt window (no option) and with the
// window fixed by --reply-window. The cost is measured as the scheduler places the processes, and
// again with all of them on one core. With arguments: only the parts named ("cost",
// "cost-one-core", "flood", "delay"), and with "only NAME" only the routes whose names hold NAME.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "figures.h"
#include "session.h"
#include "syscall_trace.h"

namespace {

constexpr double WINDOW_SECONDS = 8;
constexpr double TRACE_SECONDS = 5;
constexpr double FLOOD_SECONDS = 60;
constexpr int COST_ROUNDS = 5;
constexpr double ROUND_SECONDS = 4;
const std::vector<uint8_t> STATUS_QUERY = {0x7F, 0x05};

bool chosen(int argc, char** argv, const char* part) {
    if (argc == 1) return true;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], part) == 0) return true;
    return false;
}

// With "only NAME": the cost of that route alone beside the local line.
const char* only_route = nullptr;

// The program's resident memory in kB, from /proc.
long resident_kb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// A route, with ser2net's two tunings that shape how a reply travels: its pause after
// each byte from the serial port, and TCP_NODELAY on the connection it accepts.
struct MeasuredRoute {
    const char* name;
    bench::Route route;
    bool char_delay;
    bool no_delay;
};

const MeasuredRoute ROUTES[] = {
    // The local line beside another: how far apart two equal programs measure.
    {"direct pseudo-terminal beside another", bench::Route::direct, true, false},
    {"ser2net raw (tcp:), Debian's defaults", bench::Route::ser2net_raw, true, false},
    {"ser2net telnet (rfc2217:), Debian's defaults", bench::Route::ser2net_rfc2217, true, false},
    {"ser2net raw (tcp:), chardelay off, nodelay", bench::Route::ser2net_raw, false, true},
    {"ser2net telnet (rfc2217:), chardelay off, nodelay", bench::Route::ser2net_rfc2217, false,
     true},
    // Without nodelay, Nagle holds all but the first byte of a reply until that byte is
    // acknowledged: kept to show what chardelay off alone costs.
    {"ser2net raw (tcp:), chardelay off, no nodelay", bench::Route::ser2net_raw, false, false},
    {"telvyra-sim --listen (tcp:)", bench::Route::listen, true, false},
};

// One side of a pair over all its rounds.
struct SideCost {
    double cycles = 0, seconds = 0, cpu_seconds = 0;
    double syscalls = 0; // per cycle, from strace; 0 when it could not attach
    double rate() const { return seconds > 0 ? cycles / seconds : 0; }
    double cpu_ms() const { return cycles > 0 ? 1000.0 * cpu_seconds / cycles : 0; }
    // Adds a round that lasted round_seconds; its CPU per cycle.
    double add_round(const bench::CycleCost& round, double round_seconds) {
        cycles += round.rate * round_seconds;
        seconds += round_seconds;
        cpu_seconds += round.cpu_share * round_seconds;
        return round.cpu_per_cycle;
    }
};

// System calls per cycle over a traced window; strace slows what it traces, so this window is
// never one whose CPU time is taken.
double syscalls_per_cycle(const bench::Session& session) {
    const bench::SyscallCounts traced =
        bench::trace_syscalls(session.program_pid(), session.device(), TRACE_SECONDS);
    const double cycles =
        static_cast<double>(session.frame_times(STATUS_QUERY, traced.start, traced.end).size());
    if (!traced.traced || cycles <= 0) return 0;
    return static_cast<double>(traced.total) / cycles;
}

double median_of(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Whether a pair's round also counts its system calls, after the window whose CPU is taken.
enum class Tracing { off, on };

enum class RoundResult { measured, never_operated, program_ended };

// One round: the route and a direct line started afresh, each with its own simulator, and
// measured over the same window, so that whatever else the machine does then weighs on both;
// the figures go to route_cost and local_cost, the CPU ratio to ratios.
RoundResult measure_round(const MeasuredRoute& r, bool route_first, Tracing tracing,
                          SideCost& route_cost, SideCost& local_cost, std::vector<double>& ratios) {
    bench::SessionSetup local_setup;
    local_setup.sim_arguments = {"--scenario", "quiet"};
    bench::SessionSetup route_setup = local_setup;
    route_setup.route = r.route;
    route_setup.ser2net_char_delay = r.char_delay;
    route_setup.ser2net_no_delay = r.no_delay;
    bench::Session first(route_first ? route_setup : local_setup);
    bench::Session second(route_first ? local_setup : route_setup);
    bench::Session& measured = route_first ? first : second;
    bench::Session& local = route_first ? second : first;
    first.pass_title_and_port();
    second.pass_title_and_port();
    if (!measured.wait_for_frame(STATUS_QUERY, 10) || !local.wait_for_frame(STATUS_QUERY, 10))
        return RoundResult::never_operated;
    sleep(2);
    const bench::PairCost cost = bench::cost_over_one_window(measured, local, ROUND_SECONDS);
    const double route_per_cycle = route_cost.add_round(cost.first, cost.seconds);
    const double local_per_cycle = local_cost.add_round(cost.second, cost.seconds);
    if (tracing == Tracing::on) {
        route_cost.syscalls = syscalls_per_cycle(measured);
        local_cost.syscalls = syscalls_per_cycle(local);
    }
    // A program that ended on the way leaves a round without cycles, not figures.
    for (bench::Session* session : {&measured, &local}) {
        int status = 0;
        if (session->program_running(status)) continue;
        std::printf("    the %s line's program ended while measured (%s %d)\n",
                    session == &measured ? "measured" : "local",
                    WIFSIGNALED(status) ? "signal" : "exit status",
                    WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status));
        return RoundResult::program_ended;
    }
    if (route_per_cycle > 0 && local_per_cycle > 0)
        ratios.push_back(route_per_cycle / local_per_cycle);
    return RoundResult::measured;
}

// The route beside a direct line, round after round, taking turns at which starts first so that
// neither has the better place every round; the last round's pair is traced.
void cost_beside_local(const MeasuredRoute& r) {
    std::printf("  %s\n", r.name);
    SideCost route_cost, local_cost;
    std::vector<double> ratios;
    for (int round = 0; round < COST_ROUNDS; ++round) {
        const Tracing tracing = round == COST_ROUNDS - 1 ? Tracing::on : Tracing::off;
        switch (measure_round(r, round % 2 == 1, tracing, route_cost, local_cost, ratios)) {
        case RoundResult::measured:
            break;
        case RoundResult::never_operated:
            std::printf("    never reached the operating screen\n");
            return;
        case RoundResult::program_ended:
            return;
        }
    }
    std::printf("    %-20s %8s %8s\n", "", "route", "local");
    std::printf("    %-20s %8.2f %8.2f\n", "cycles/s", route_cost.rate(), local_cost.rate());
    std::printf("    %-20s %8.3f %8.3f\n", "ms CPU/cycle", route_cost.cpu_ms(),
                local_cost.cpu_ms());
    std::printf("    %-20s %8.1f %8.1f", "system calls/cycle", route_cost.syscalls,
                local_cost.syscalls);
    if (route_cost.syscalls <= 0 || local_cost.syscalls <= 0)
        std::printf(" (strace could not attach)");
    std::printf("\n");
    if (ratios.empty()) return;
    std::printf("    ");
    if (route_cost.syscalls > 0 && local_cost.syscalls > 0)
        std::printf("%.2f times the local line's system calls, ",
                    route_cost.syscalls / local_cost.syscalls);
    std::printf("%.2f times its CPU (median of %zu rounds, range %.2f-%.2f)\n", median_of(ratios),
                ratios.size(), *std::min_element(ratios.begin(), ratios.end()),
                *std::max_element(ratios.begin(), ratios.end()));
}

// Every process of the benchmark (and so of each measured pair) on one core while it lives. A
// wake-up then sends no interrupt to another core: on this machine, a VM, that interrupt is dear,
// and a network line pays it in the program's own time (its send wakes the far side in the
// kernel), while a pseudo-terminal leaves the wake-up to a kernel worker. On one core the two
// lines compare without it.
class OneCore {
  public:
    OneCore() {
        if (sched_getaffinity(0, sizeof before_, &before_) != 0) return;
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &before_)) {
                CPU_SET(cpu, &one);
                pinned_ = sched_setaffinity(0, sizeof one, &one) == 0;
                cpu_ = cpu;
                break;
            }
    }
    ~OneCore() {
        if (pinned_) sched_setaffinity(0, sizeof before_, &before_);
    }
    OneCore(const OneCore&) = delete;
    OneCore& operator=(const OneCore&) = delete;
    bool pinned() const { return pinned_; }
    int cpu() const { return cpu_; }

  private:
    cpu_set_t before_{};
    bool pinned_ = false;
    int cpu_ = -1;
};

void costs() {
    std::printf("cost per poll cycle, squelch closed: each measured route beside a direct "
                "pseudo-terminal\nrun at the same time, %d rounds of %.0f s of CPU, each a "
                "fresh pair; the last pair then %.0f s\neach under strace\n",
                COST_ROUNDS, ROUND_SECONDS, TRACE_SECONDS);
    for (const MeasuredRoute& r : ROUTES)
        if (only_route == nullptr || std::strstr(r.name, only_route) != nullptr)
            cost_beside_local(r);
}

void costs_on_one_core() {
    const OneCore one_core;
    if (!one_core.pinned()) {
        std::printf("the cost on one core: the benchmark could not be kept to one core\n");
        return;
    }
    std::printf("the same, with every process on core %d (no wake-up crosses cores)\n",
                one_core.cpu());
    costs();
}

// A relay between the program and the route's far side that floods the program with random
// bytes, as fast as TCP takes them, while flooding is on (and passes nothing on meanwhile).
class FloodRelay {
  public:
    FloodRelay() {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(listener_, 4);
        socklen_t length = sizeof a;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &length);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { run(); });
    }
    ~FloodRelay() {
        stopping_ = true;
        thread_.join();
        close(listener_);
    }
    uint16_t port() const { return port_; }
    void set_upstream(uint16_t port) { upstream_ = port; }
    void flood(bool on) { flooding_ = on; }
    unsigned long long flooded() const { return flooded_; }

  private:
    void run() {
        int program = -1, far = -1;
        std::mt19937 random(2217);
        std::vector<uint8_t> garbage(65536);
        uint8_t buffer[4096];
        while (!stopping_) {
            if (program < 0) {
                program = accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK);
                if (program < 0) {
                    usleep(2000);
                    continue;
                }
            }
            if (far < 0 && upstream_ != 0) {
                far = socket(AF_INET, SOCK_STREAM, 0);
                sockaddr_in a{};
                a.sin_family = AF_INET;
                a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                a.sin_port = htons(upstream_);
                if (connect(far, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
                    close(far);
                    far = -1;
                }
            }
            pollfd p[2] = {{program, POLLIN, 0}, {far, POLLIN, 0}};
            if (flooding_) p[0].events |= POLLOUT;
            poll(p, far < 0 ? 1 : 2, 10);
            bool gone = (p[0].revents & (POLLHUP | POLLERR)) != 0;
            if ((p[0].revents & POLLIN) != 0) {
                const ssize_t n = read(program, buffer, sizeof buffer);
                if (n <= 0) gone = true;
                if (n > 0 && far >= 0 && !flooding_) (void)!write(far, buffer, n);
            }
            if (far >= 0 && (p[1].revents & POLLIN) != 0) {
                const ssize_t n = read(far, buffer, sizeof buffer);
                if (n > 0 && !flooding_) (void)!send(program, buffer, n, MSG_NOSIGNAL);
            }
            if (flooding_ && (p[0].revents & POLLOUT) != 0) {
                for (uint8_t& b : garbage)
                    b = static_cast<uint8_t>(random());
                const ssize_t n = send(program, garbage.data(), garbage.size(), MSG_NOSIGNAL);
                if (n > 0) flooded_ += static_cast<unsigned long long>(n);
            }
            if (gone) {
                close(program);
                program = -1;
                if (far >= 0) close(far);
                far = -1;
            }
        }
        if (program >= 0) close(program);
        if (far >= 0) close(far);
    }

    int listener_ = -1;
    uint16_t port_ = 0;
    std::atomic<uint16_t> upstream_{0};
    std::atomic<bool> flooding_{false}, stopping_{false};
    std::atomic<unsigned long long> flooded_{0};
    std::thread thread_;
};

void flood() {
    std::printf("a far side flooding garbage over tcp: for %.0f s\n", FLOOD_SECONDS);
    FloodRelay relay;
    bench::SessionSetup setup;
    setup.sim_arguments = {"--scenario", "quiet"};
    setup.route = bench::Route::listen;
    setup.program_environment = {"TELVYRA_COM1=tcp:127.0.0.1:" + std::to_string(relay.port())};
    bench::Session session(setup);
    const std::string& device = session.device();
    relay.set_upstream(static_cast<uint16_t>(std::stoi(device.substr(device.rfind(':') + 1))));
    session.pass_title_and_port();
    if (!session.wait_for_frame(STATUS_QUERY, 10)) {
        std::printf("  never reached the operating screen\n");
        return;
    }
    sleep(2);
    const long memory_before = resident_kb(session.program_pid());
    relay.flood(true);
    const double cpu_before = session.program_cpu_seconds();
    const double start = bench::now_seconds();
    long memory_most = memory_before;
    while (bench::now_seconds() - start < FLOOD_SECONDS) {
        sleep(5);
        memory_most = std::max(memory_most, resident_kb(session.program_pid()));
    }
    const double cpu = session.program_cpu_seconds() - cpu_before;
    const double seconds = bench::now_seconds() - start;
    relay.flood(false);
    const double after = bench::now_seconds();
    bool back = false;
    while (!back && bench::now_seconds() - after < 20) {
        sleep(1);
        back = session.frame_times(STATUS_QUERY, after + 1).size() >= 3;
    }
    std::printf("  %.1f MB of garbage taken, %.1f%% of a core averaged, memory %ld kB before, "
                "%ld kB at most; operating again after it: %s\n",
                static_cast<double>(relay.flooded()) / 1e6, 100.0 * cpu / seconds, memory_before,
                memory_most, back ? "yes" : "no");
}

// The direct line's cycle, and the cycle rate behind each added round trip.
void delays() {
    std::printf("behind added round trips (telvyra-sim --listen through a delaying proxy)\n");
    double direct_cycle = 0;
    {
        bench::Session session({"--scenario", "quiet"});
        session.pass_title_and_port();
        if (!session.wait_for_frame(STATUS_QUERY, 10)) return;
        sleep(2);
        const bench::Window w = session.measure(WINDOW_SECONDS);
        const double rate = bench::poll_cycles_per_second(session, w);
        if (rate <= 0) return;
        direct_cycle = 1.0 / rate;
        std::printf("  direct pseudo-terminal: %.2f cycles/s\n", rate);
    }
    // Four exchanges a cycle with the squelch closed, each at least a round trip more.
    constexpr int EXCHANGES = 4;
    for (const double round_trip_ms : {50.0, 100.0, 200.0, 500.0}) {
        const double bound = 1.0 / (direct_cycle + EXCHANGES * round_trip_ms / 1000.0);
        for (const long window_ms : {0L, 200L + static_cast<long>(round_trip_ms)}) {
            bench::SessionSetup setup;
            setup.sim_arguments = {"--scenario", "quiet"};
            setup.route = bench::Route::listen;
            setup.added_round_trip_seconds = round_trip_ms / 1000.0;
            if (window_ms > 0)
                setup.program_arguments = {"--reply-window", std::to_string(window_ms)};
            bench::Session session(setup);
            session.pass_title_and_port();
            char what[64];
            if (window_ms > 0)
                std::snprintf(what, sizeof what, "+%.0f ms, --reply-window %ld", round_trip_ms,
                              window_ms);
            else
                std::snprintf(what, sizeof what, "+%.0f ms, no option", round_trip_ms);
            if (!session.wait_for_frame(STATUS_QUERY, 20)) {
                std::printf("  %-34s never reached the operating screen\n", what);
                continue;
            }
            sleep(3);
            const bench::Window w = session.measure(2 * WINDOW_SECONDS);
            const double rate = bench::poll_cycles_per_second(session, w);
            std::printf("  %-34s %5.2f cycles/s, bound %5.2f: %.3f of it\n", what, rate, bound,
                        rate / bound);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "only") == 0) only_route = argv[i + 1];
    if (chosen(argc, argv, "cost")) costs();
    if (chosen(argc, argv, "cost-one-core")) costs_on_one_core();
    if (chosen(argc, argv, "flood")) flood();
    if (chosen(argc, argv, "delay")) delays();
    return 0;
}
