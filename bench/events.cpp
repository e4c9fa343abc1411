// The record of a run against its cost: poll cycles a second and CPU time per cycle with the
// activity log, the frame trace and the announcements all written, beside a program with none of
// them, both running side by side in the same window against simulated receivers on the same busy
// band (the same seed: the same stations at the same times), so that what the machine does
// meanwhile weighs on both alike.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "figures.h"
#include "session.h"

namespace {

constexpr double WINDOW_SECONDS = 20.0;
constexpr int ROUNDS = 4;
const std::vector<std::string> BAND = {"--scenario", "busy", "--seed", "5"};

void print(const char* what, const bench::CycleCost& f) {
    std::printf("  %-22s %6.2f cycles/s   %7.1f us CPU per cycle   %5.2f%% of one core\n", what,
                f.rate, f.cpu_per_cycle * 1e6, 100.0 * f.cpu_share);
}

} // namespace

int main() {
    char pattern[] = "/tmp/telvyra-bench-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    const std::string log = dir + "/activity.csv", trace = dir + "/trace",
                      spoken = dir + "/announcements";
    std::printf(
        "operating on a busy band (busy, seed 5), side by side, %.0f s windows, %d rounds\n",
        WINDOW_SECONDS, ROUNDS);
    bench::CycleCost off_sum, on_sum;
    for (int round = 0; round < ROUNDS; ++round) {
        // The two take turns at starting first, so neither has the better place every round.
        const std::vector<std::string> sinks = {"--log", log,          "--trace",
                                                trace,   "--announce", spoken};
        const bool on_first = round % 2 == 1;
        bench::Session first(BAND, on_first ? sinks : std::vector<std::string>{});
        bench::Session second(BAND, on_first ? std::vector<std::string>{} : sinks);
        bench::Session& off = on_first ? second : first;
        bench::Session& on = on_first ? first : second;
        first.pass_title_and_port();
        second.pass_title_and_port();
        if (!off.wait_for_frame({0x7F, 0x05}, 10) || !on.wait_for_frame({0x7F, 0x05}, 10)) {
            std::printf("the program never reached the operating screen\n");
            return 1;
        }
        sleep(2);
        const double t0 = bench::now_seconds();
        const double off_cpu = off.program_cpu_seconds(), on_cpu = on.program_cpu_seconds();
        usleep(static_cast<useconds_t>(WINDOW_SECONDS * 1e6));
        const double t1 = bench::now_seconds();
        const bench::CycleCost off_figures =
            bench::cycle_cost(off, t0, t1, off.program_cpu_seconds() - off_cpu);
        const bench::CycleCost on_figures =
            bench::cycle_cost(on, t0, t1, on.program_cpu_seconds() - on_cpu);
        print("all sinks off", off_figures);
        print("log, trace, announce", on_figures);
        bench::add_to_mean(off_sum, off_figures, ROUNDS);
        bench::add_to_mean(on_sum, on_figures, ROUNDS);
    }
    std::printf("mean of the rounds\n");
    print("all sinks off", off_sum);
    print("log, trace, announce", on_sum);
    std::printf("  rate with sinks: %+.1f%%, CPU per cycle with sinks: %+.1f%% (target: same "
                "rate, at most +10%%)\n",
                100.0 * (on_sum.rate / off_sum.rate - 1.0),
                100.0 * (on_sum.cpu_per_cycle / off_sum.cpu_per_cycle - 1.0));
    std::printf("  written: %zu log lines, %zu trace lines, %zu announcements\n",
                bench::lines_in(log), bench::lines_in(trace), bench::lines_in(spoken));
    const std::string remove = "rm -rf '" + dir + "'";
    return std::system(remove.c_str()) == 0 ? 0 : 1;
}
