// The views' costs: the start with an activity log of a million rows (the history reads its
// tail), as the time to the title and the program's CPU time by then, beside a start without a
// log, and the tail's read alone in this process; and the CPU time per poll cycle with the
// history open, beside the operating screen, side by side on the same busy band.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "events/activity_log_reader.h"
#include "figures.h"
#include "session.h"

namespace {

constexpr int LOG_ROWS = 1'000'000;
constexpr int STARTS = 5;
constexpr double WINDOW_SECONDS = 20.0;
constexpr int ROUNDS = 3;
// Every session of the busy comparison gets these same arguments, so both sides of a pair face the
// same scenario and seed.
const std::vector<std::string> BAND = {"--scenario", "busy", "--seed", "5"};

// Each field is computed from the row number alone, so every run writes the same rows. The stream
// closes on return, which completes the file before a session opens it.
void write_log(const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    out << "start,duration_s,frequency_hz,mode,peak_dbm,mean_dbm,ctcss_hz,dcs,ltr_area,ltr_goto,"
           "ltr_home,ltr_id,ltr_free,dtmf,scanning\r\n";
    char row[160];
    for (int n = 0; n < LOG_ROWS; ++n) {
        // Row 90,061 starts on day 3 at 01:01:01, lasts 1.1 s on 146,762,500 Hz with levels -71
        // and -76, and leaves both the tone and the digits empty. The day moves on every 40,000
        // rows, so a million rows end on the 25th.
        std::snprintf(row, sizeof row,
                      "2026-12-%02d%c%02d:%02d:%02d+01:00,%d.%d,%d,NFM,-%d,-%d,%s,,,,,,,%s,0\r\n",
                      1 + n / 40'000 % 28, 'T', n / 3600 % 24, n / 60 % 60, n % 60, n % 30, n % 10,
                      146'000'000 + 12'500 * (n % 80), 50 + n % 40, 55 + n % 40,
                      n % 3 == 0 ? "71.9" : "", n % 7 == 0 ? "2318B" : "");
        out << row;
    }
}

// Sorts its own copy, leaving the caller's order alone. Five values give the third smallest, an
// even count the upper of the middle two, and none gives 0.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

struct Start {
    double seconds = 0;     // from the session's start to the title's first bytes
    double cpu_seconds = 0; // the program's, by then
};

Start measure_start(const std::vector<std::string>& arguments) {
    const double t0 = bench::now_seconds();
    bench::Session session({"--scenario", "quiet"}, arguments);
    // Polling each millisecond sets the resolution of the figure. After 30 s without output the
    // loop gives up, and the time waited is returned as the result.
    while (session.terminal_bytes() == 0 && bench::now_seconds() - t0 < 30)
        usleep(1000);
    // Both values are taken before the session is destroyed, so its shutdown is not counted.
    return {bench::now_seconds() - t0, session.program_cpu_seconds()};
}

void report_starts(const std::string& log) {
    std::vector<double> plain_s, plain_cpu, log_s, log_cpu;
    // The two kinds of start alternate, so a slow drift in the machine's load falls on both.
    for (int i = 0; i < STARTS; ++i) {
        const Start plain = measure_start({});
        const Start with_log = measure_start({"--log", log});
        plain_s.push_back(plain.seconds);
        plain_cpu.push_back(plain.cpu_seconds);
        log_s.push_back(with_log.seconds);
        log_cpu.push_back(with_log.cpu_seconds);
    }
    std::printf("start to the title's first bytes (with the simulator's start), median of %d:\n",
                STARTS);
    std::printf("  without a log:           %6.1f ms, program CPU %5.1f ms\n",
                1000 * median(plain_s), 1000 * median(plain_cpu));
    std::printf("  with a %d-row log: %6.1f ms, program CPU %5.1f ms (target < 200 ms more)\n",
                LOG_ROWS, 1000 * median(log_s), 1000 * median(log_cpu));

    std::vector<double> reads;
    std::size_t rows = 0;
    for (int i = 0; i < STARTS; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        // The temporary result is destroyed at the end of this statement, so freeing the rows is
        // part of the time measured.
        rows = telvyra::read_activity_log_tail(log, 1000).size();
        reads.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    std::printf("  the tail's read alone:   %6.2f ms for %zu rows, median of %d\n",
                1000 * median(reads), rows, STARTS);
}

int report_history_open(const std::string& log) {
    std::printf("operating on a busy band (busy, seed 5), side by side, %.0f s windows, %d rounds,"
                " the %d-row log's tail in the history:\n",
                WINDOW_SECONDS, ROUNDS, LOG_ROWS);
    double screen_sum = 0, history_sum = 0;
    for (int round = 0; round < ROUNDS; ++round) {
        // Rounds 0 and 2 start the operating screen's session first, round 1 the history's, so
        // that starting order does not always favour the same side.
        const bool history_first = round % 2 == 1;
        bench::Session first(BAND, {"--log", log});
        bench::Session second(BAND, {"--log", log});
        bench::Session& screen = history_first ? second : first;
        bench::Session& history = history_first ? first : second;
        first.pass_title_and_port();
        second.pass_title_and_port();
        if (!screen.wait_for_frame({0x7F, 0x05}, 10) || !history.wait_for_frame({0x7F, 0x05}, 10)) {
            std::printf("the program never reached the operating screen\n");
            return 1;
        }
        sleep(2);
        // Only this session gets the key. The pause after it keeps the opening of the history out
        // of the window.
        history.send_keys("H");
        sleep(1);
        // The result's first and second follow the order of these arguments, not the variables of
        // those names.
        const bench::PairCost cost = bench::cost_over_one_window(screen, history, WINDOW_SECONDS);
        const double s = cost.first.cpu_per_cycle;
        const double h = cost.second.cpu_per_cycle;
        std::printf("  operating screen %7.1f us CPU per cycle   history open %7.1f us\n", s * 1e6,
                    h * 1e6);
        // Each round adds its share, a third with three rounds, so the sums end as means.
        screen_sum += s / ROUNDS;
        history_sum += h / ROUNDS;
    }
    std::printf("  mean: operating screen %.1f us, history open %.1f us per cycle (%+.1f%%)\n",
                screen_sum * 1e6, history_sum * 1e6,
                screen_sum > 0 ? 100.0 * (history_sum / screen_sum - 1.0) : 0.0);
    return 0;
}

} // namespace

int main() {
    char pattern[] = "/tmp/telvyra-bench-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    const std::string log = dir + "/activity.csv";
    write_log(log);
    report_starts(log);
    // The status is kept rather than returned at once, so the directory is removed after a failed
    // comparison too.
    const int status = report_history_open(log);
    const std::string remove = "rm -rf '" + dir + "'";
    return std::system(remove.c_str()) == 0 ? status : 1;
}
