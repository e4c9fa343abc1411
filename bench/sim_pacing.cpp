// The simulated receiver's line pace: bytes per second each way when the line is kept full,
// the time to a reply, and what the simulator costs while idle. At 9600 baud with 10 bits a
// byte the line carries 960 bytes a second.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

extern char** environ;

namespace {

double now_seconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct Simulator {
    pid_t pid = -1;
    int line = -1;
};

Simulator start_simulator() {
    int out[2];
    if (pipe(out) != 0) std::exit(1);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    char program[] = TELVYRA_SIM_BIN;
    char scenario[] = "--scenario=quiet";
    char* argv[] = {program, scenario, nullptr};
    Simulator sim;
    if (posix_spawn(&sim.pid, program, &actions, nullptr, argv, environ) != 0) {
        std::perror(program);
        std::exit(1);
    }
    close(out[1]);
    std::string path;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n')
        path += c;
    close(out[0]);
    sim.line = open(path.c_str(), O_RDWR | O_NOCTTY);
    if (sim.line < 0) {
        std::perror(path.c_str());
        std::exit(1);
    }
    termios raw{};
    tcgetattr(sim.line, &raw);
    cfmakeraw(&raw);
    tcsetattr(sim.line, TCSANOW, &raw);
    return sim;
}

std::vector<uint8_t> repeated(const std::vector<uint8_t>& frame, int times) {
    std::vector<uint8_t> all;
    for (int i = 0; i < times; ++i)
        all.insert(all.end(), frame.begin(), frame.end());
    return all;
}

struct Arrival {
    double first = 0, last = 0; // times of the first and last byte received
    std::size_t bytes = 0;
    std::vector<double> times; // of each byte, as read
};

// Writes everything at once and collects the answer until `expected` bytes came or the line
// has been quiet for half a second.
Arrival exchange(int line, const std::vector<uint8_t>& sent, std::size_t expected, double& t0) {
    Arrival arrival;
    t0 = now_seconds();
    if (write(line, sent.data(), sent.size()) != static_cast<ssize_t>(sent.size())) std::exit(1);
    while (arrival.bytes < expected) {
        pollfd fd = {line, POLLIN, 0};
        if (poll(&fd, 1, 500) <= 0) break;
        uint8_t buffer[512];
        ssize_t count = read(line, buffer, sizeof buffer);
        if (count <= 0) break;
        double at = now_seconds();
        if (arrival.bytes == 0) arrival.first = at;
        arrival.last = at;
        arrival.bytes += static_cast<std::size_t>(count);
        arrival.times.insert(arrival.times.end(), static_cast<std::size_t>(count), at);
    }
    return arrival;
}

double cpu_seconds(pid_t pid) {
    std::string path = "/proc/" + std::to_string(pid) + "/stat";
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr) return 0;
    unsigned long user = 0, system = 0;
    // Fields 14 and 15 after the command name in parentheses.
    if (std::fscanf(file, "%*d %*s %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &user,
                    &system) != 2)
        user = system = 0;
    std::fclose(file);
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

} // namespace

int main() {
    Simulator sim = start_simulator();
    double t0 = 0;

    // Towards the simulator: set commands of 11 bytes whose 6-byte acknowledgements are shorter,
    // so the replies follow the pace at which the commands count as received.
    const std::vector<uint8_t> set_frequency = {0xFE, 0xFE, 0x80, 0xE0, 0x05, 0x00,
                                                0x00, 0x52, 0x46, 0x01, 0xFD};
    const int SETS = 40;
    Arrival in = exchange(sim.line, repeated(set_frequency, SETS), SETS * 6, t0);
    if (in.bytes != SETS * 6) {
        std::printf("program -> simulator: only %zu of %d bytes came back\n", in.bytes, SETS * 6);
        return 1;
    }
    // From the first acknowledgement to the last, SETS - 1 commands have been received.
    double in_window = in.times[(SETS - 1) * 6] - in.times[0];
    std::size_t in_bytes = set_frequency.size() * (SETS - 1);
    std::printf("program -> simulator: %zu bytes in %.1f ms = %.0f bytes/s (line: 960)\n", in_bytes,
                in_window * 1e3, static_cast<double>(in_bytes) / in_window);

    // From the simulator: memory queries of 8 bytes with 15-byte replies, so the replies queue
    // up and leave at the simulator's sending pace.
    const std::vector<uint8_t> memory = {0xFE, 0xFE, 0x80, 0xE0, 0x7F, 0x19, 0x01, 0xFD};
    const int QUERIES = 30;
    Arrival out = exchange(sim.line, repeated(memory, QUERIES), QUERIES * 15, t0);
    double out_window = out.last - out.first;
    // The first byte opens the window, the others fill it.
    std::printf("simulator -> program: %zu bytes in %.1f ms = %.0f bytes/s (line: 960)\n",
                out.bytes - 1, out_window * 1e3, static_cast<double>(out.bytes - 1) / out_window);

    // One identity query: 7 bytes in, 12 out; the line alone takes 19.8 ms.
    const std::vector<uint8_t> identity = {0xFE, 0xFE, 0x80, 0xE0, 0x7F, 0x09, 0xFD};
    double best_first = 1, best_last = 1;
    for (int i = 0; i < 20; ++i) {
        Arrival one = exchange(sim.line, identity, 12, t0);
        if (one.bytes != 12) continue;
        best_first = std::min(best_first, one.first - t0);
        best_last = std::min(best_last, one.last - t0);
    }
    std::printf("identity query: first reply byte after %.1f ms (line: 8.3), last after %.1f ms "
                "(line: 19.8)\n",
                best_first * 1e3, best_last * 1e3);

    double cpu0 = cpu_seconds(sim.pid);
    sleep(5);
    double idle_cpu = cpu_seconds(sim.pid) - cpu0;
    std::printf("idle for 5 s: %.3f s CPU = %.2f%% of one core\n", idle_cpu, idle_cpu / 5 * 100);

    close(sim.line);
    kill(sim.pid, SIGTERM);
    int status = 0;
    waitpid(sim.pid, &status, 0);
    std::printf("simulator ended with status %d\n", WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    return 0;
}
