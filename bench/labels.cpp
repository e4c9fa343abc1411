// Labels and actions against their cost: poll cycles a second and CPU time per cycle with a label
// file of 100,000 rows (every transmission on the band matches a watched one) and every action
// on, beside a program with none of them, side by side in the same window against simulated
// receivers on the same busy band (the same seed: the same stations at the same times).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "figures.h"
#include "session.h"

namespace {

constexpr double WINDOW_SECONDS = 20.0;
constexpr int ROUNDS = 4; // unless the command line asks for more: bench_labels ROUNDS
constexpr int LABEL_ROWS = 100000;
const std::vector<std::string> BAND = {"--scenario", "busy", "--seed", "5"};

void print(const char* what, const bench::CycleCost& f) {
    std::printf("  %-26s %6.2f cycles/s   %7.1f us CPU per cycle   %5.2f%% of one core\n", what,
                f.rate, f.cpu_per_cycle * 1e6, 100.0 * f.cpu_share);
}

// A channel every 12.5 kHz from 30 MHz up, each watched, so every transmission is labelled.
void write_labels(const std::string& path) {
    std::ofstream out(path);
    out << "frequency_hz,ctcss_hz,dcs,ltr_area,ltr_id,label,watch\n";
    for (int i = 0; i < LABEL_ROWS; ++i)
        out << 30000000 + i * 12500 << ",,,,,Channel " << i << ",1\n";
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 && std::atoi(argv[1]) > 0 ? std::atoi(argv[1]) : ROUNDS;
    char pattern[] = "/tmp/telvyra-bench-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    const std::string labels = dir + "/labels.csv", ran = dir + "/ran";
    write_labels(labels);
    const std::vector<std::string> everything = {
        "--labels",        labels,
        "--on-transmission", "echo t >> '" + ran + "'",
        "--on-watch",      "echo w >> '" + ran + "'",
        "--record-command", "exec sleep 60",
        "--tape-on-watch"};
    std::printf("operating on a busy band (busy, seed 5), side by side, %.0f s windows, %d rounds, "
                "%d labels\n",
                WINDOW_SECONDS, rounds, LABEL_ROWS);
    bench::CycleCost off_sum, on_sum;
    for (int round = 0; round < rounds; ++round) {
        const bool on_first = round % 2 == 1;
        bench::Session first(BAND, on_first ? everything : std::vector<std::string>{});
        bench::Session second(BAND, on_first ? std::vector<std::string>{} : everything);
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
        print("no labels, no actions", off_figures);
        print("100,000 labels, all actions", on_figures);
        bench::add_to_mean(off_sum, off_figures, rounds);
        bench::add_to_mean(on_sum, on_figures, rounds);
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
