// The user-space instructions of one quiet poll cycle, counted by callgrind: the operating
// screen against the simulated receiver with the squelch closed, the program run under
// valgrind with its counting switched on for a fixed window only (after the title, the port
// and the search), and the count divided by the poll cycles the line saw in that window. Beside
// it the reference client, counted the same way. "bench_poll_cycle_instructions --keep DIR"
// leaves callgrind's files in DIR for callgrind_annotate.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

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

Count count_one(const std::string& program, const std::string& out_file, bool operating) {
    bench::SessionSetup setup;
    setup.sim_arguments = {"--scenario", "quiet"};
    setup.program = "/usr/bin/valgrind";
    setup.program_arguments = {"--tool=callgrind", "--instr-atstart=no",
                               "--callgrind-out-file=" + out_file, program};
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

void report(const char* what, const Count& count) {
    if (count.instructions < 0 || count.cycles == 0) {
        std::printf("  %-18s not counted\n", what);
        return;
    }
    std::printf("  %-18s %10.0f instructions per poll cycle (%lld over %zu cycles)\n", what,
                static_cast<double>(count.instructions) / static_cast<double>(count.cycles),
                count.instructions, count.cycles);
}

} // namespace

int main(int argc, char** argv) {
    std::string keep;
    if (argc == 3 && std::string(argv[1]) == "--keep") keep = argv[2];
    char pattern[] = "/tmp/telvyra-callgrind-XXXXXX";
    const std::string dir = keep.empty() ? std::string(mkdtemp(pattern)) : keep;
    std::filesystem::create_directories(dir);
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
