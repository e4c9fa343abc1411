// Labels and actions against their cost: poll cycles a second and CPU time per cycle with a label
// file of 100,000 rows (every transmission on the band matches a watched one) and every action
// on, beside a program with none of them, side by side in the same window against simulated
// receivers on the same busy band (the same seed: the same stations at the same times).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "figures.h"
#include "label_load.h"
#include "session.h"

namespace {

constexpr double WINDOW_SECONDS = 20.0;
constexpr int ROUNDS = 4; // unless the command line asks for more: bench_labels ROUNDS
const std::vector<std::string> BAND = {"--scenario", "busy", "--seed", "5"};

void print(const char* what, const bench::CycleCost& f) {
    std::printf("  %-26s %6.2f cycles/s   %7.1f us CPU per cycle   %5.2f%% of one core\n", what,
                f.rate, f.cpu_per_cycle * 1e6, 100.0 * f.cpu_share);
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 && std::atoi(argv[1]) > 0 ? std::atoi(argv[1]) : ROUNDS;
    char pattern[] = "/tmp/telvyra-bench-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    const std::string labels = dir + "/labels.csv", ran = dir + "/ran";
    bench::write_labels(labels);
    const std::vector<std::string> everything = bench::every_label_action(labels, ran);
    std::printf("operating on a busy band (busy, seed 5), side by side, %.0f s windows, %d rounds, "
                "%d labels\n",
                WINDOW_SECONDS, rounds, bench::LABEL_ROWS);
    bench::CycleCost off_sum, on_sum;
    const bool reached = bench::side_by_side(
        BAND, everything, rounds, WINDOW_SECONDS,
        [](const bench::CycleCost& off, const bench::CycleCost& on) {
            print("no labels, no actions", off);
            print("100,000 labels, all actions", on);
        },
        off_sum, on_sum);
    if (!reached) {
        std::printf("the program never reached the operating screen\n");
        return 1;
    }
    std::printf("mean of the rounds\n");
    print("no labels, no actions", off_sum);
    print("100,000 labels, all actions", on_sum);
    std::printf("  rate with labels and actions: %+.1f%%, CPU per cycle: %+.1f%% (target: same "
                "rate, at most +5%%)\n",
                100.0 * (on_sum.rate / off_sum.rate - 1.0),
                100.0 * (on_sum.cpu_per_cycle / off_sum.cpu_per_cycle - 1.0));
    std::printf("  %zu commands run at a start or an end\n", bench::lines_in(ran));
    const std::string remove = "rm -rf '" + dir + "'";
    return std::system(remove.c_str()) == 0 ? 0 : 1;
}
