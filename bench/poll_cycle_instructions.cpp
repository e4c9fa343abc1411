// The user-space instructions of one quiet poll cycle, counted by callgrind: the operating
// screen against the simulated receiver with the squelch closed, the program run under
// valgrind with its counting switched on for a fixed window only (after the title, the port
// and the search), and the count divided by the poll cycles the line saw in that window. Beside
// it the reference client, counted the same way. "bench_poll_cycle_instructions --keep DIR"
// leaves callgrind's files in DIR for callgrind_annotate. With --labels it counts instead the
// cycles on a busy band of a program with 100,000 labels and every action beside one with none,
// both run at once against simulated receivers of the same seed.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "label_load.h"
#include "session.h"

namespace {

constexpr double WINDOW_SECONDS = 10.0;

bool callgrind_control(const char* option, pid_t pid) {
    const std::string command =
        "callgrind_control " + std::string(option) + " " + std::to_string(pid) + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// The instructions callgrind counted while switched on: its "totals:" line, written when the
// program ends.
long long counted_instructions(const std::string& file) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("totals:", 0) == 0) return std::stoll(line.substr(7));
    return -1;
}

struct Count {
    long long instructions = -1;
    size_t cycles = 0;
};

bench::SessionSetup counted_setup(const std::string& program, const std::string& out_file,
                                  const std::vector<std::string>& sim_arguments,
                                  const std::vector<std::string>& options) {
    bench::SessionSetup setup;
    setup.sim_arguments = sim_arguments;
    setup.program = "/usr/bin/valgrind";
    setup.program_arguments = {"--tool=callgrind", "--instr-atstart=no",
                               "--callgrind-out-file=" + out_file, program};
    setup.program_arguments.insert(setup.program_arguments.end(), options.begin(), options.end());
    return setup;
}

Count count_one(const std::string& program, const std::string& out_file, bool operating) {
    const bench::SessionSetup setup = counted_setup(program, out_file, {"--scenario", "quiet"}, {});
    Count count;
    {
        bench::Session session(setup);
        if (operating) session.pass_title_and_port();
        if (!session.wait_for_frame({0x7F, 0x05}, 60)) {
            std::printf("  %s never polled\n", program.c_str());
            return count;
        }
        sleep(2);
        if (!callgrind_control("--instr=on", session.program_pid())) {
            std::printf("  callgrind_control could not reach the program\n");
            return count;
        }
        const double start = bench::now_seconds();
        usleep(static_cast<useconds_t>(WINDOW_SECONDS * 1e6));
        callgrind_control("--instr=off", session.program_pid());
        const double end = bench::now_seconds();
        count.cycles = session.frame_times({0x7F, 0x05}, start, end).size();
        // The session's end stops the program; callgrind writes its file as it goes.
    }
    count.instructions = counted_instructions(out_file);
    return count;
}

// The two programs counted over the same window, each against its own simulated receiver.
bool count_side_by_side(const std::vector<std::string>& band, const std::vector<std::string>& on,
                        const std::string& dir, Count& off_count, Count& on_count) {
    const std::string off_file = dir + "/callgrind.none", on_file = dir + "/callgrind.labels";
    {
        bench::Session off(counted_setup(TELVYRA_BIN, off_file, band, {}));
        bench::Session with(counted_setup(TELVYRA_BIN, on_file, band, on));
        off.pass_title_and_port();
        with.pass_title_and_port();
        if (!off.wait_for_frame({0x7F, 0x05}, 120) || !with.wait_for_frame({0x7F, 0x05}, 120)) {
            std::printf("  a program never polled\n");
            return false;
        }
        sleep(2);
        if (!callgrind_control("--instr=on", off.program_pid()) ||
            !callgrind_control("--instr=on", with.program_pid())) {
            std::printf("  callgrind_control could not reach the programs\n");
            return false;
        }
        const double start = bench::now_seconds();
        usleep(static_cast<useconds_t>(WINDOW_SECONDS * 1e6));
        callgrind_control("--instr=off", off.program_pid());
        callgrind_control("--instr=off", with.program_pid());
        const double end = bench::now_seconds();
        off_count.cycles = off.frame_times({0x7F, 0x05}, start, end).size();
        on_count.cycles = with.frame_times({0x7F, 0x05}, start, end).size();
    }
    off_count.instructions = counted_instructions(off_file);
    on_count.instructions = counted_instructions(on_file);
    return true;
}

void report(const char* what, const Count& count) {
    if (count.instructions < 0 || count.cycles == 0) {
        std::printf("  %-30s not counted\n", what);
        return;
    }
    std::printf("  %-30s %10.0f instructions per poll cycle (%lld over %zu cycles)\n", what,
                static_cast<double>(count.instructions) / static_cast<double>(count.cycles),
                count.instructions, count.cycles);
}

} // namespace

int main(int argc, char** argv) {
    std::string keep;
    bool labels = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--keep" && i + 1 < argc) keep = argv[++i];
        if (argument == "--labels") labels = true;
    }
    char pattern[] = "/tmp/telvyra-callgrind-XXXXXX";
    const std::string dir = keep.empty() ? std::string(mkdtemp(pattern)) : keep;
    std::filesystem::create_directories(dir);
    if (labels) {
        const std::string file = dir + "/labels.csv", ran = dir + "/ran";
        bench::write_labels(file);
        const std::vector<std::string> everything = bench::every_label_action(file, ran);
        std::printf("user instructions of a poll cycle on a busy band (busy, seed 5; callgrind, "
                    "%.0f s window, both at once)\n",
                    WINDOW_SECONDS);
        Count none, with;
        const bool counted =
            count_side_by_side({"--scenario", "busy", "--seed", "5"}, everything, dir, none, with);
        report("none:", none);
        report("100,000 labels, all actions:", with);
        if (counted && none.cycles > 0 && with.cycles > 0 && none.instructions > 0)
            std::printf("  per cycle with labels and actions: %+.1f%%\n",
                        100.0 * ((static_cast<double>(with.instructions) / with.cycles) /
                                     (static_cast<double>(none.instructions) / none.cycles) -
                                 1.0));
        if (keep.empty()) std::filesystem::remove_all(dir);
        return counted ? 0 : 1;
    }
    std::printf("user instructions of a quiet poll cycle (callgrind, %.0f s window)\n",
                WINDOW_SECONDS);
    const Count program = count_one(TELVYRA_BIN, dir + "/callgrind.program", true);
    report("program:", program);
    const Count reference =
        count_one(TELVYRA_REFERENCE_CLIENT_BIN, dir + "/callgrind.reference", false);
    report("reference client:", reference);
    if (keep.empty()) std::filesystem::remove_all(dir);
    return program.instructions < 0 ? 1 : 0;
}
