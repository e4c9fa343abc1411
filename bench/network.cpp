// Receivers on the network, each route beside the direct pseudo-terminal in the same run: poll
// cycles a second and key-to-wire time through ser2net raw, ser2net RFC 2217 (each with
// Debian's defaults, and with ser2net's "chardelay: false") and telvyra-sim --listen on
// loopback; then with 50, 100 and 200 ms of round trip added by a delaying proxy, with the
// attempt window widened by the round trip, and at 200 ms also without.
// "Wire" is the serial line at the far end: the pseudo-terminal behind ser2net, or the TCP
// stream into the simulator.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "figures.h"
#include "session.h"

namespace {

struct Run {
    const char* name;
    bench::Route route;
    double round_trip_ms;
    long window_ms;          // the attempt window set by hand; 0: the program's own
    bool char_delay = false; // ser2net's default pause after each byte from the serial port
};

constexpr double WINDOW_SECONDS = 8;
constexpr int PRESSES = 20;
// The program's own window: 0.2 s, plus the round trip a network line measures itself.
constexpr long BASE_WINDOW_MS = 200;

// Runs one route and prints its line; returns its rate (0 when it never operated).
double measure(const Run& run, double direct_rate) {
    bench::SessionSetup setup;
    setup.sim_arguments = {"--scenario", "quiet"};
    setup.route = run.route;
    setup.added_round_trip_seconds = run.round_trip_ms / 1000.0;
    setup.ser2net_char_delay = run.char_delay;
    if (run.window_ms > 0)
        setup.program_arguments = {"--reply-window", std::to_string(run.window_ms)};
    bench::Session session(setup);
    session.pass_title_and_port();
    if (!session.wait_for_frame({0x7F, 0x05}, 10)) {
        std::printf("  %-36s never reached the operating screen\n", run.name);
        return 0;
    }
    sleep(2);
    const bench::Window w = session.measure(WINDOW_SECONDS);
    const double rate = bench::poll_cycles_per_second(session, w);
    const bench::KeyToWire keys = bench::key_to_wire(session, PRESSES);
    std::printf("  %-36s %6.2f cycles/s", run.name, rate);
    if (direct_rate > 0)
        std::printf(" = %5.1f%% of direct", 100.0 * rate / direct_rate);
    else
        std::printf("                  ");
    if (keys.presses > 0)
        std::printf("   key to wire median %6.1f ms, max %6.1f ms (%zu of %d)\n",
                    1000 * keys.median, 1000 * keys.max, keys.presses, PRESSES);
    else
        std::printf("   no command seen\n");
    return rate;
}

} // namespace

// With arguments, only the runs whose names contain one of them (beside the direct one).
int main(int argc, char** argv) {
    using bench::Route;
    std::printf("operating with the squelch closed, %.0f s windows, %d key presses each\n",
                WINDOW_SECONDS, PRESSES);
    const std::vector<Run> runs = {
        {"ser2net raw, Debian defaults", Route::ser2net_raw, 0, 0, true},
        {"ser2net RFC 2217, Debian defaults", Route::ser2net_rfc2217, 0, 0, true},
        {"ser2net raw (tcp:)", Route::ser2net_raw, 0, 0},
        {"ser2net telnet RFC 2217 (rfc2217:)", Route::ser2net_rfc2217, 0, 0},
        {"telvyra-sim --listen (tcp:)", Route::listen, 0, 0},
        {"ser2net raw, +50 ms round trip", Route::ser2net_raw, 50, BASE_WINDOW_MS + 50},
        {"ser2net raw, +100 ms round trip", Route::ser2net_raw, 100, BASE_WINDOW_MS + 100},
        {"ser2net raw, +200 ms round trip", Route::ser2net_raw, 200, BASE_WINDOW_MS + 200},
        {"ser2net raw, +200 ms, 0.2 s window", Route::ser2net_raw, 200, 0},
    };
    const double direct_rate = measure({"direct pseudo-terminal", Route::direct, 0, 0}, 0);
    if (direct_rate == 0) return 1;
    for (const Run& run : runs) {
        bool chosen = argc == 1;
        for (int i = 1; i < argc; ++i)
            chosen = chosen || std::string(run.name).find(argv[i]) != std::string::npos;
        if (chosen) measure(run, direct_rate);
    }
    return 0;
}
