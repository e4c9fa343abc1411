// The operating screen against the simulated receiver with the squelch closed: poll cycles a
// second against the line's limit, CPU time, terminal output, the system calls of a poll
// cycle and whether the terminal is written to between a reply and the next command, and the
// time from a key press to the first byte of its command on the line; and beside it, window for
// window, the CPU time of a yardstick, a client that makes the same exchanges and nothing else.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "figures.h"
#include "session.h"
#include "syscall_trace.h"

namespace {

// A separate window, since the tracer slows the program down: counts only, no times.
void report_system_calls(const bench::Session& session) {
    const bench::SyscallCounts calls =
        bench::trace_syscalls(session.program_pid(), session.device(), 5);
    const size_t cycles = session.frame_times({0x7F, 0x05}, calls.start, calls.end).size();
    if (!calls.traced || cycles == 0) {
        std::printf("  system calls:         not traced (is strace installed?)\n");
        return;
    }
    const double per_cycle = static_cast<double>(calls.total) / cycles;
    std::printf("  system calls:         %.1f per poll cycle (%zu cycles traced), of which",
                per_cycle, cycles);
    for (const auto& [name, count] : calls.by_name)
        std::printf("\n                          %-16s %5.1f", name.c_str(),
                    static_cast<double>(count) / cycles);
    std::printf("\n  line:                 %.1f writes, %.1f reads per poll cycle\n",
                static_cast<double>(calls.line_writes) / cycles,
                static_cast<double>(calls.line_reads) / cycles);
    std::printf("  terminal writes:      %.1f per poll cycle\n",
                static_cast<double>(calls.terminal_writes) / cycles);
    std::printf("  written to the terminal between a reply and the next command: %ld of %ld "
                "replies\n",
                calls.replies_with_flush, calls.replies);
}

struct CpuPerCycle {
    double program_ms = 0, reference_ms = 0;
};

// Both over the same window, so that whatever else the machine does at the time weighs on both.
CpuPerCycle measure_side_by_side(const bench::Session& program, const bench::Session& reference,
                                 double seconds) {
    const bench::PairCost cost = bench::cost_over_one_window(program, reference, seconds);
    if (cost.first.rate <= 0 || cost.second.rate <= 0) return {};
    return {1000.0 * cost.first.cpu_per_cycle, 1000.0 * cost.second.cpu_per_cycle};
}

// The floor on this machine: the same exchanges through the same relay, one write, one poll
// and one read each, nothing drawn; run beside the program, window for window.
void report_reference_client(const bench::Session& program) {
    bench::SessionSetup setup;
    setup.sim_arguments = {"--scenario", "quiet"};
    setup.program = TELVYRA_REFERENCE_CLIENT_BIN;
    bench::Session reference(setup);
    if (!reference.wait_for_frame({0x7F, 0x05}, 10)) {
        std::printf("the reference client never polled\n");
        return;
    }
    sleep(2);
    constexpr int WINDOWS = 5;
    constexpr double WINDOW_SECONDS = 10;
    std::vector<CpuPerCycle> windows;
    for (int i = 0; i < WINDOWS; ++i)
        windows.push_back(measure_side_by_side(program, reference, WINDOW_SECONDS));
    std::printf("beside a reference client making the same exchanges and nothing else,\n"
                "%d windows of %.0f s, CPU per poll cycle:\n",
                WINDOWS, WINDOW_SECONDS);
    std::vector<double> ratios;
    std::printf("  program:   ");
    for (const CpuPerCycle& w : windows)
        std::printf(" %6.3f", w.program_ms);
    std::printf(" ms\n  reference: ");
    for (const CpuPerCycle& w : windows)
        std::printf(" %6.3f", w.reference_ms);
    std::printf(" ms\n  ratio:     ");
    for (const CpuPerCycle& w : windows) {
        if (w.reference_ms <= 0) continue;
        ratios.push_back(w.program_ms / w.reference_ms);
        std::printf(" %6.2f", ratios.back());
    }
    if (!ratios.empty()) {
        std::sort(ratios.begin(), ratios.end());
        std::printf("   median %.2f", ratios[ratios.size() / 2]);
    }
    std::printf("\nreference client:\n");
    report_system_calls(reference);
}

} // namespace

int main() {
    bench::Session session({"--scenario", "quiet"});
    session.pass_title_and_port();
    if (!session.wait_for_frame({0x7F, 0x05}, 10)) {
        std::printf("the program never reached the operating screen\n");
        return 1;
    }
    sleep(2);
    const bench::Window w = session.measure(10);
    // A cycle with the squelch closed moves 65 bytes of 10 bits each at 9600 baud.
    const double limit = 9600.0 / 10.0 / 65.0;
    const double rate = bench::poll_cycles_per_second(session, w);
    std::printf("operating with the squelch closed, %.1f s window\n", w.seconds());
    std::printf("  poll cycles:          %.2f per second = %.1f%% of the line's %.2f\n", rate,
                100.0 * rate / limit, limit);
    std::printf("  CPU time:             %.3f s = %.2f%% of one core (target < 1%%)\n",
                w.cpu_seconds, 100.0 * w.cpu_seconds / w.seconds());
    if (rate > 0)
        std::printf("  CPU per poll cycle:   %.3f ms\n",
                    1000.0 * w.cpu_seconds / (rate * w.seconds()));
    std::printf("  terminal output:      %.0f bytes/s (target < 2048)\n",
                w.terminal_bytes / w.seconds());
    report_system_calls(session);

    const bench::KeyToWire keys = bench::key_to_wire(session, 30);
    if (keys.presses == 0) {
        std::printf("  key to line:          no command seen\n");
        return 1;
    }
    std::printf("  key to line:          median %.1f ms, max %.1f ms over %zu presses\n",
                1000 * keys.median, 1000 * keys.max, keys.presses);
    report_reference_client(session);
    return 0;
}
