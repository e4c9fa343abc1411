// Starting ser2net for a test: a configuration file, a port picked free, a wait until it listens.
#include "ser2net.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace telvyra::peers {

namespace {

// Runs ser2net as a child process that lives no longer than its Ser2net object. The constructor
// settles the port, start() writes the configuration, forks and polls, and stop(), which the
// destructor calls too, ends the child. port_ is set after start() has returned true, so it stays
// 0 when no try succeeded.
constexpr const char* SER2NET = "/usr/sbin/ser2net";
constexpr int START_TRIES = 5;

} // namespace

Ser2net::Ser2net(const std::string& directory, const std::string& device, Ser2netMode mode,
                 uint16_t port, CharDelay char_delay, NoDelay no_delay)
    : mode_(mode), char_delay_(char_delay), no_delay_(no_delay) {
    // A port the caller names gets one try, as another port would not be the one asked for.
    if (port != 0) {
        if (start(directory, device, port)) port_ = port;
        return;
    }
    // Another test may take the port between the pick and ser2net's bind: pick again.
    for (int attempt = 0; attempt < START_TRIES && port_ == 0; ++attempt)
        if (const uint16_t free = free_loopback_port(); free != 0 && start(directory, device, free))
            port_ = free;
}

Ser2net::~Ser2net() {
    stop();
}

bool Ser2net::start(const std::string& directory, const std::string& device, uint16_t port) {
    // Debian's defaults otherwise.
    const std::string tcp = no_delay_ == NoDelay::on ? "tcp(nodelay)" : "tcp";
    const std::string accepter = mode_ == Ser2netMode::raw ? tcp : "telnet(rfc2217)," + tcp;
    const std::string config = directory + "/ser2net-" + std::to_string(port) + ".yaml";
    std::ofstream(config) << "%YAML 1.1\n---\n"
                          << "connection: &receiver\n"
                          << "  accepter: " << accepter << ",127.0.0.1," << port << "\n"
                          << "  connector: serialdev," << device << ",9600n81,local\n";
    // The temporary stream above is closed by the end of its statement, so this append lands after
    // the complete text.
    if (char_delay_ == CharDelay::off)
        std::ofstream(config, std::ios::app) << "  options:\n    chardelay: false\n";
    const std::string pid_file = directory + "/ser2net-" + std::to_string(port) + ".pid";
    pid_ = fork();
    if (pid_ == 0) {
        const int null_fd = open("/dev/null", O_RDWR);
        dup2(null_fd, STDIN_FILENO);
        dup2(null_fd, STDOUT_FILENO);
        dup2(null_fd, STDERR_FILENO);
        // -n keeps ser2net from detaching, so pid_ stays the process to watch and to signal.
        execl(SER2NET, SER2NET, "-n", "-c", config.c_str(), "-P", pid_file.c_str(),
              static_cast<char*>(nullptr));
        // Reached when execl fails: _exit skips the exit handlers and buffered output copied from
        // the test process.
        _exit(127);
    }
    if (pid_ < 0) return false;
    // Waits about 5 s at most (100 times 50 ms).
    for (int wait = 0; wait < 100; ++wait) {
        if (exited(pid_)) {
            pid_ = -1;
            return false;
        }
        if (listening(port)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    stop();
    return false;
}

std::string Ser2net::device_name() const {
    return std::string(mode_ == Ser2netMode::raw ? "tcp" : "rfc2217") +
           ":127.0.0.1:" + std::to_string(port_);
}

void Ser2net::stop() {
    // kill() with 0 or -1 would signal a whole group of processes, not one child.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    for (int wait = 0; wait < 100 && !exited(pid_); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Signal 0 only asks whether the process still exists.
    if (kill(pid_, 0) == 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
}

} // namespace telvyra::peers
