// The operating screen against the simulated receiver with the squelch closed: poll cycles a
// second against the line's limit, CPU time, terminal output, and the time from a key press
// to the first byte of its command on the line.
#include <unistd.h>

#include <cstdio>

#include "figures.h"
#include "session.h"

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
    std::printf("  terminal output:      %.0f bytes/s (target < 2048)\n",
                w.terminal_bytes / w.seconds());

    const bench::KeyToWire keys = bench::key_to_wire(session, 30);
    if (keys.presses == 0) {
        std::printf("  key to line:          no command seen\n");
        return 1;
    }
    std::printf("  key to line:          median %.1f ms, max %.1f ms over %zu presses\n",
                1000 * keys.median, 1000 * keys.max, keys.presses);
    return 0;
}
