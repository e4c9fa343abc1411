// Taking the operating figures from a session's time-stamped line.
#include "figures.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <vector>

namespace bench {

// Turns a session's recorded line and its CPU clock into rates, costs and latencies. A poll cycle
// is counted by its status query 7F 05, so a rate is the number of those frames starting in a
// window divided by its length. side_by_side starts two fresh sessions a round, waits until both
// poll, has cost_over_one_window read both CPU clocks around one shared sleep, and adds the
// results to the means. key_to_wire looks for the command frame after each press. The sessions
// must still be recording, since frames come from the bytes they keep.
double poll_cycles_per_second(const Session& session, const Window& window) {
    return session.frame_times({0x7F, 0x05}, window.start, window.end).size() / window.seconds();
}

CycleCost cycle_cost(const Session& session, double t0, double t1, double cpu) {
    const std::size_t cycles = session.frame_times({0x7F, 0x05}, t0, t1).size();
    CycleCost c;
    c.rate = static_cast<double>(cycles) / (t1 - t0);
    // A window without a cycle gives 0 instead of a division by zero; 0.2 s of CPU over 50 cycles
    // gives 0.004 s each.
    c.cpu_per_cycle = cycles > 0 ? cpu / static_cast<double>(cycles) : 0.0;
    c.cpu_share = cpu / (t1 - t0);
    return c;
}

PairCost cost_over_one_window(const Session& first, const Session& second, double seconds) {
    const double t0 = now_seconds();
    const double first_cpu = first.program_cpu_seconds(), second_cpu = second.program_cpu_seconds();
    usleep(static_cast<useconds_t>(seconds * 1e6));
    const double t1 = now_seconds();
    PairCost cost;
    cost.first = cycle_cost(first, t0, t1, first.program_cpu_seconds() - first_cpu);
    cost.second = cycle_cost(second, t0, t1, second.program_cpu_seconds() - second_cpu);
    cost.seconds = t1 - t0;
    return cost;
}

bool side_by_side(const std::vector<std::string>& band, const std::vector<std::string>& on_options,
                  int rounds, double window_seconds,
                  const std::function<void(const CycleCost& off, const CycleCost& on)>& each_round,
                  CycleCost& mean_off, CycleCost& mean_on) {
    for (int round = 0; round < rounds; ++round) {
        const bool on_first = round % 2 == 1;
        Session first(band, on_first ? on_options : std::vector<std::string>{});
        Session second(band, on_first ? std::vector<std::string>{} : on_options);
        // These names follow the role, not the starting order, so cost.first below is the side
        // without options in odd rounds too.
        Session& off = on_first ? second : first;
        Session& on = on_first ? first : second;
        first.pass_title_and_port();
        second.pass_title_and_port();
        if (!off.wait_for_frame({0x7F, 0x05}, 10) || !on.wait_for_frame({0x7F, 0x05}, 10))
            return false;
        sleep(2);
        const PairCost cost = cost_over_one_window(off, on, window_seconds);
        each_round(cost.first, cost.second);
        add_to_mean(mean_off, cost.first, rounds);
        add_to_mean(mean_on, cost.second, rounds);
    }
    return true;
}

void add_to_mean(CycleCost& mean, const CycleCost& round, int rounds) {
    // Each round adds its share, so the mean must start at zero and is complete only after the
    // last round: rates 10 and 12 over 2 rounds add 5 and 6, giving 11.
    mean.rate += round.rate / rounds;
    mean.cpu_per_cycle += round.cpu_per_cycle / rounds;
    mean.cpu_share += round.cpu_share / rounds;
}

std::size_t lines_in(const std::string& path) {
    std::ifstream in(path);
    std::size_t lines = 0;
    for (std::string line; std::getline(in, line);)
        ++lines;
    return lines;
}

KeyToWire key_to_wire(Session& session, int presses) {
    // The fixed seed repeats the same gaps in every run.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> gap(0.25, 0.6);
    std::vector<double> latencies;
    for (int press = 0; press < presses; ++press) {
        usleep(static_cast<useconds_t>(gap(random) * 1e6));
        const double pressed = now_seconds();
        session.send_keys("t");
        double first = 0;
        // A press whose command has not shown after about a second is left out. The latency uses
        // the frame's own time stamp, so the 10 ms step does not coarsen it.
        for (int wait = 0; wait < 100 && first == 0; ++wait) {
            usleep(10000);
            for (const auto& body : {std::vector<uint8_t>{0x7F, 0x03}, {0x7F, 0x04}})
                for (const double t : session.frame_times(body, pressed))
                    if (first == 0 || t < first) first = t;
        }
        if (first > 0) latencies.push_back(first - pressed);
    }
    KeyToWire figures;
    std::sort(latencies.begin(), latencies.end());
    figures.presses = latencies.size();
    if (!latencies.empty()) {
        // With an even count this is the upper of the two middle values: index 2 of 4.
        figures.median = latencies[latencies.size() / 2];
        figures.max = latencies.back();
    }
    return figures;
}

} // namespace bench
