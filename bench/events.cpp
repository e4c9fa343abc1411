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
    const std::vector<std::string> sinks = {"--log", log,          "--trace",
                                            trace,   "--announce", spoken};
    bench::CycleCost off_sum, on_sum;
    const bool reached = bench::side_by_side(
        BAND, sinks, ROUNDS, WINDOW_SECONDS,
        [](const bench::CycleCost& off, const bench::CycleCost& on) {
            print("all sinks off", off);
            print("log, trace, announce", on);
        },
        off_sum, on_sum);
    if (!reached) {
        std::printf("the program never reached the operating screen\n");
        return 1;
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
