// What the program costs while it searches for a receiver that never answers: CPU time, bytes
// written to the terminal, and identity queries a second, over 10 seconds.
#include <unistd.h>

#include <cstdio>

#include "session.h"

int main() {
    bench::Session session({"--silent"});
    session.pass_title_and_port();
    sleep(2);
    const bench::Window w = session.measure(10);
    const size_t queries = session.frame_times({0x7F, 0x09}, w.start, w.end).size();
    std::printf("searching against a silent receiver, %.1f s window\n", w.seconds());
    std::printf("  CPU time:             %.3f s = %.2f%% of one core (target < 1%%)\n",
                w.cpu_seconds, 100.0 * w.cpu_seconds / w.seconds());
    std::printf("  terminal output:      %.0f bytes/s (target < 2048)\n",
                w.terminal_bytes / w.seconds());
    std::printf("  identity queries:     %.2f per second (about 5 expected)\n",
                queries / w.seconds());
    return 0;
}
