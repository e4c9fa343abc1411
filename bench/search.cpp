// What the program costs while it searches for a receiver that never answers: CPU time, bytes
// written to the terminal, and identity queries a second, over 10 seconds.
#include <unistd.h>

#include <cstdio>

#include "session.h"

int main() {
    bench::Session session({"--silent"});
    session.pass_title_and_port();
    sleep(2);
    const double t0 = bench::now_seconds();
    const double cpu0 = session.program_cpu_seconds();
    const uint64_t bytes0 = session.terminal_bytes();
    sleep(10);
    const double t1 = bench::now_seconds();
    const double cpu = session.program_cpu_seconds() - cpu0;
    const uint64_t bytes = session.terminal_bytes() - bytes0;
    const double window = t1 - t0;
    size_t queries = 0;
    for (const double t : session.frame_times({0x7F, 0x09}, t0))
        if (t < t1) ++queries;
    std::printf("searching against a silent receiver, %.1f s window\n", window);
    std::printf("  CPU time:             %.3f s = %.2f%% of one core (target < 1%%)\n", cpu,
                100.0 * cpu / window);
    std::printf("  terminal output:      %.0f bytes/s (target < 2048)\n", bytes / window);
    std::printf("  identity queries:     %.2f per second (about 5 expected)\n", queries / window);
    return 0;
}
