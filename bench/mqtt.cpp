// The broker's cost and what it keeps: poll cycles a second and CPU per cycle with MQTT on
// beside off (side by side on the same busy band); the time from a request published on set to
// its frequency frame on the line (median, max); the events lost over a 60 s outage of the
// broker; and three receivers against one broker on this machine, with the broker's own CPU.
#include <mosquitto.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "figures.h"
#include "mosquitto_broker.h"
#include "session.h"

namespace {

// Runs up to four measurements against one local mosquitto broker, chosen by main's argument, each
// with sessions of its own. The parts are tied together by topic names: mqtt_options() puts a
// program under bench/ and its name, and set_to_wire() and outage() publish or subscribe under
// that same name. Costs are taken over a window shared by the programs compared, while latency and
// loss come from matching what was asked or logged with what arrived. The outage part stops and
// restarts the shared broker, so it runs last.
constexpr double WINDOW_SECONDS = 10;
constexpr int ROUNDS = 3;
constexpr double OUTAGE_SECONDS = 60;
const std::vector<std::string> BUSY = {"--scenario", "busy", "--seed", "5"};

using telvyra::peers::MosquittoBroker;
using telvyra::peers::MqttSubscriber;

// The name sets both the topic and the client id: "rx0" gives /bench/rx0 and bench-rx0. Programs
// running at once need different names, because a broker drops the older of two connections with
// the same client id.
std::vector<std::string> mqtt_options(const MosquittoBroker& broker, const std::string& name) {
    return {"--mqtt", broker.url() + "/bench/" + name, "--mqtt-client-id", "bench-" + name};
}

// CPU seconds (user + system) of any process, from /proc.
double cpu_seconds_of(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The process name stands in parentheses and may itself hold spaces or parentheses, so fields
    // are counted from the last closing one. A file that could not be read has none and gives 0.
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    double user = 0, system = 0;
    // The first field after the name is number 3 of the stat line; 14 is user time and 15 system
    // time.
    for (int i = 3; fields >> field; ++i) {
        if (i == 14) user = std::stod(field);
        if (i == 15) {
            system = std::stod(field);
            break;
        }
    }
    // Both are in clock ticks: 150 user and 50 system at 100 ticks a second make 2 s.
    return (user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

using Figures = bench::CycleCost;

void print(const char* what, const Figures& f) {
    std::printf("  %-28s %6.2f cycles/s   %7.1f us CPU per cycle   %5.2f%% of one core\n", what,
                f.rate, f.cpu_per_cycle * 1e6, 100.0 * f.cpu_share);
}

// The title and port screens must be passed before the wait, since the frame waited for marks the
// operating screen. False means it did not come in time.
bool operating(bench::Session& session) {
    session.pass_title_and_port();
    return session.wait_for_frame({0x7F, 0x05}, 10);
}

void on_beside_off(const MosquittoBroker& broker) {
    std::printf("MQTT on beside off, busy band (busy, seed 5), side by side, %.0f s windows, %d "
                "rounds:\n",
                WINDOW_SECONDS, ROUNDS);
    Figures off_sum, on_sum;
    for (int round = 0; round < ROUNDS; ++round) {
        // The starting order alternates, so neither side has the same place every round: off
        // starts first in rounds 0 and 2, on in round 1.
        const bool on_first = round % 2 == 1;
        const std::vector<std::string> on_options = mqtt_options(broker, "on");
        bench::Session first(BUSY, on_first ? on_options : std::vector<std::string>{});
        bench::Session second(BUSY, on_first ? std::vector<std::string>{} : on_options);
        // From here on the code speaks of off and on, whichever was started first.
        bench::Session& off = on_first ? second : first;
        bench::Session& on = on_first ? first : second;
        if (!operating(first) || !operating(second)) {
            std::printf("  the program never reached the operating screen\n");
            return;
        }
        sleep(2);
        // The result follows the order of the arguments: cost.first belongs to off and cost.second
        // to on.
        const bench::PairCost cost = bench::cost_over_one_window(off, on, WINDOW_SECONDS);
        print("MQTT off", cost.first);
        print("MQTT on", cost.second);
        // ROUNDS is passed with every round, so the sums are means only once all rounds have run;
        // an early return prints none.
        bench::add_to_mean(off_sum, cost.first, ROUNDS);
        bench::add_to_mean(on_sum, cost.second, ROUNDS);
    }
    std::printf("  mean of the rounds\n");
    print("MQTT off", off_sum);
    print("MQTT on", on_sum);
    // Change relative to off: 5.0 cycles/s falling to 4.9 prints as -2.0%.
    std::printf("  rate with MQTT: %+.1f%%, CPU per cycle with MQTT: %+.1f%%\n",
                100.0 * (on_sum.rate / off_sum.rate - 1.0),
                100.0 * (on_sum.cpu_per_cycle / off_sum.cpu_per_cycle - 1.0));
}

void set_to_wire(const MosquittoBroker& broker, int requests) {
    bench::Session session({"--scenario", "quiet"}, mqtt_options(broker, "tune"));
    if (!operating(session)) {
        std::printf("  the program never reached the operating screen\n");
        return;
    }
    // The frame seen above tells only that the line is working, not that the program has reached
    // the broker; this gives it time to.
    sleep(2);
    // A publisher of its own, connected before the first request, so its connection is not
    // timed: the bench's own client, on a thread of the library's.
    mosquitto* client = mosquitto_new("bench-publisher", true, nullptr);
    // Each mosquitto call returns 0 on success. The loop's thread does the client's network work,
    // so the main thread is free to watch for frames.
    if (client == nullptr || mosquitto_connect(client, "127.0.0.1", broker.port(), 30) != 0 ||
        mosquitto_loop_start(client) != 0) {
        std::printf("  the bench's publisher could not connect\n");
        return;
    }
    std::mt19937 random(7);
    std::uniform_real_distribution<double> gap(0.25, 0.6);
    std::vector<double> latencies;
    for (int i = 0; i < requests; ++i) {
        usleep(static_cast<useconds_t>(gap(random) * 1e6));
        // A different frequency per request, from 144,025,000 Hz up in 25 kHz steps, so a frame
        // found can only answer this request and not an earlier one.
        const long hz = 144'000'000 + 25'000L * (i + 1);
        const std::string request = "{\"id\":" + std::to_string(i) +
                                    ",\"cmd\":\"tune\",\"frequency_hz\":" + std::to_string(hz) +
                                    "}";
        const double asked = bench::now_seconds();
        // Sent with QoS 1 and not retained, so the broker doesn't keep a tune to hand to a later
        // subscriber.
        mosquitto_publish(client, nullptr, "bench/tune/set", static_cast<int>(request.size()),
                          request.data(), 1, false);
        double first = 0;
        // Looks 400 times, 2 ms apart, so a request gets at least 0.8 s before it is dropped from
        // the figures.
        for (int wait = 0; wait < 400 && first == 0; ++wait) {
            usleep(2000);
            const std::vector<double> times = session.frame_times(bench::frequency_body(hz), asked);
            if (!times.empty()) first = times.front();
        }
        if (first > 0) latencies.push_back(first - asked);
    }
    // The disconnect has to come first: without force, mosquitto_loop_stop waits for the thread to
    // end, and it ends once the client has disconnected.
    mosquitto_disconnect(client);
    mosquitto_loop_stop(client, false);
    mosquitto_destroy(client);
    std::sort(latencies.begin(), latencies.end());
    if (latencies.empty()) {
        std::printf("  publish on set to frame: no frame seen\n");
        return;
    }
    // With an even count the median is the upper of the middle two: of 30 latencies, the 16th
    // smallest.
    std::printf("  a tune published on set to its frequency frame on the line: median %.1f ms, "
                "max %.1f ms over %zu of %d requests\n",
                1000 * latencies[latencies.size() / 2], 1000 * latencies.back(), latencies.size(),
                requests);
}

// Counts the lines that hold the text, each once however often it occurs there; a file that can't
// be opened gives 0.
std::size_t lines_in(const std::string& path, const std::string& text) {
    std::ifstream in(path);
    std::size_t count = 0;
    for (std::string line; std::getline(in, line);)
        if (line.find(text) != std::string::npos) ++count;
    return count;
}

void outage(MosquittoBroker& broker, const std::string& directory) {
    const std::string log = directory + "/outage.csv", stream = directory + "/outage.jsonl";
    std::vector<std::string> options = mqtt_options(broker, "outage");
    // The event stream's file holds every event the program made, for the count.
    options.insert(options.end(), {"--log", log, "--events", stream});
    // A session of its own at the broker (kept across its restart), so that it misses nothing.
    MqttSubscriber events(broker, directory, "bench/outage/event/#", "bench-outage-watcher");
    {
        // The session has a block of its own inside the subscriber's life: the subscriber listens
        // before the program starts and still does after it has ended, and the files are counted
        // only then.
        bench::Session session(BUSY, options);
        if (!operating(session)) {
            std::printf("  the program never reached the operating screen\n");
            return;
        }
        sleep(5);
        broker.stop();
        const double stopped = bench::now_seconds();
        sleep(static_cast<unsigned>(OUTAGE_SECONDS));
        broker.start();
        const double started = bench::now_seconds();
        // The program's pause has grown up to a minute by now; its events follow its connection.
        const std::size_t before = events.matching("transmission_end").size();
        // 0 stands for nothing delivered yet, and is printed as -1.0 s if it stays so.
        double delivered = 0;
        // 800 steps of 0.1 s wait at least 80 s, longer than the pause of up to a minute between
        // the program's attempts to connect.
        for (int wait = 0; wait < 800 && delivered == 0; ++wait) {
            usleep(100000);
            if (events.matching("transmission_end").size() > before)
                delivered = bench::now_seconds();
        }
        // The first new event ends the wait; these seconds let the others held back by the outage
        // follow.
        sleep(5);
        std::printf("  outage of %.0f s: the program's events came %.1f s after the broker was "
                    "back\n",
                    started - stopped, delivered > 0 ? delivered - started : -1.0);
    }
    sleep(1);
    const std::size_t logged = lines_in(log, ",") - 1; // the heading
    const std::size_t received = events.matching("event/transmission_end").size();
    // Subtracted as signed numbers, so an event received twice can show as a negative loss instead
    // of a huge one.
    std::printf("  transmissions logged by the program: %zu; their transmission_end events "
                "received: %zu; lost: %ld\n",
                logged, received, static_cast<long>(logged) - static_cast<long>(received));
    // Each state line also matches the first pattern, so the difference can't fall below zero: 120
    // lines with 20 states leave 100.
    const std::size_t made = lines_in(stream, "\"event\":") - lines_in(stream, "\"event\":\"state\"");
    const std::size_t all = events.lines().size();
    std::printf("  events made (every kind but the state): %zu; received on event/#: %zu; lost: "
                "%ld\n",
                made, all, static_cast<long>(made) - static_cast<long>(all));
}

void three_receivers(const MosquittoBroker& broker) {
    std::printf("three receivers into one broker beside three without, busy band, %.0f s:\n",
                WINDOW_SECONDS);
    std::vector<std::unique_ptr<bench::Session>> with, without;
    for (int i = 0; i < 3; ++i) {
        // Seeds 5, 6 and 7 give the receivers different bands, but each one with MQTT has a
        // partner without it on the same band.
        std::vector<std::string> band = {"--scenario", "busy", "--seed", std::to_string(5 + i)};
        with.push_back(
            std::make_unique<bench::Session>(band, mqtt_options(broker, "rx" + std::to_string(i))));
        without.push_back(std::make_unique<bench::Session>(band));
    }
    for (auto* group : {&with, &without})
        for (auto& session : *group)
            if (!operating(*session)) {
                std::printf("  a program never reached the operating screen\n");
                return;
            }
    sleep(2);
    const double t0 = bench::now_seconds();
    const double broker0 = cpu_seconds_of(broker.pid());
    std::vector<double> cpu0;
    // The readings are stored group by group, 0 to 2 with MQTT and 3 to 5 without. The loop that
    // uses them counts k in the same order, so the two must change together.
    for (auto* group : {&with, &without})
        for (auto& session : *group) cpu0.push_back(session->program_cpu_seconds());
    usleep(static_cast<useconds_t>(WINDOW_SECONDS * 1e6));
    const double t1 = bench::now_seconds();
    const double broker_cpu = cpu_seconds_of(broker.pid()) - broker0;
    std::size_t k = 0;
    for (auto* group : {&with, &without}) {
        Figures sum;
        for (auto& session : *group) {
            const Figures f =
                bench::cycle_cost(*session, t0, t1, session->program_cpu_seconds() - cpu0[k++]);
            // Rate and CPU per cycle are averaged over the three receivers, but the share of a
            // core is added up, as it is printed for the group together: three at 1% give 3%.
            sum.rate += f.rate / 3;
            sum.cpu_per_cycle += f.cpu_per_cycle / 3;
            sum.cpu_share += f.cpu_share;
        }
        std::printf("  %-28s %6.2f cycles/s each, %7.1f us CPU per cycle, %5.2f%% of one core "
                    "together\n",
                    group == &with ? "3 receivers, MQTT on" : "3 receivers, MQTT off", sum.rate,
                    sum.cpu_per_cycle * 1e6, 100.0 * sum.cpu_share);
    }
    std::printf("  the broker (mosquitto): %.2f%% of one core\n",
                100.0 * broker_cpu / (t1 - t0));
}

} // namespace

int main(int argc, char** argv) {
    char pattern[] = "/tmp/telvyra-bench-mqtt-XXXXXX";
    const std::string directory = mkdtemp(pattern);
    // The library must be set up before its first client is made and cleaned up after the last is
    // gone, which is why the broker and all the parts sit in the block between.
    mosquitto_lib_init();
    {
        MosquittoBroker broker(directory);
        if (!broker.started()) {
            std::printf("mosquitto did not start\n");
            return 1;
        }
        // No argument runs all four parts; a name that matches none of them runs nothing.
        const std::string only = argc > 1 ? argv[1] : "";
        if (only.empty() || only == "rate") on_beside_off(broker);
        if (only.empty() || only == "latency") {
            std::printf("publish on set to the line:\n");
            set_to_wire(broker, 30);
        }
        if (only.empty() || only == "three") three_receivers(broker);
        if (only.empty() || only == "outage") {
            std::printf("events over a broker outage (busy band):\n");
            outage(broker, directory);
        }
    }
    mosquitto_lib_cleanup();
    // The exit status tells whether the directory was removed; a part that could not measure only
    // prints so.
    return std::system(("rm -rf '" + directory + "'").c_str()) == 0 ? 0 : 1;
}
