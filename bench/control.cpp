// The control socket's cost: poll cycles a second and CPU per poll cycle with no client, with 8
// subscribed clients one of which sends 100 "get" requests a second, and the same with 100
// "tape" commands a second (each one a command for the receiver); and the time from a "tune"
// request to its frequency frame on the line (median, max).
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "figures.h"
#include "session.h"

namespace {

// Starts one simulated session with a control socket and puts three loads on it in turn: idle,
// subscribed clients with requests, and tune requests timed one by one. Clients keeps one thread
// reading and another sending while report() takes its window on the main thread; the two sides
// share only atomic counters and a stop flag. Each set of clients lives in its own block in main,
// so its threads are joined and its connections closed before the next load begins.
constexpr int CLIENTS = 8;
constexpr double WINDOW_SECONDS = 10;

int connect_to(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The structure is zeroed above and at most its size less one is copied, so the path stays
    // terminated.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    // Returns -1 on failure with the descriptor already closed; on success the caller owns it and
    // must close it.
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

void send_line(int fd, const std::string& line) {
    [[maybe_unused]] const ssize_t put = write(fd, line.data(), line.size());
}

// The clients: every one subscribed and read as fast as lines come; the first also sends
// requests at the rate asked for.
class Clients {
  public:
    Clients(const std::string& path, int count) {
        for (int i = 0; i < count; ++i) {
            const int fd = connect_to(path);
            // A client that can't connect is left out, so connected() may be less than count.
            if (fd < 0) continue;
            send_line(fd, "{\"id\":\"s\",\"cmd\":\"subscribe\"}\n");
            fds_.push_back(fd);
        }
        // The reader starts only once fds_ is full. The list doesn't change while the threads run,
        // which is why they use it without a lock.
        reader_ = std::thread([this] { read_all(); });
    }
    ~Clients() {
        // Both threads must be joined before the descriptors are closed, or one could still use a
        // number the system has given to something else.
        stop_ = true;
        if (sender_.joinable()) sender_.join();
        reader_.join();
        for (const int fd : fds_)
            close(fd);
    }
    int connected() const { return static_cast<int>(fds_.size()); }
    // request(i): the i-th request line.
    template <typename Request> void send_at(double per_second, Request request) {
        sender_ = std::thread([this, per_second, request] {
            const double start = bench::now_seconds();
            for (long i = 0; !stop_; ++i) {
                // Each due time is counted from the start, not from the last send, so delays don't
                // add up: at 100 a second request 250 is due 2.5 s in. A late sender skips the
                // sleep and catches up.
                const double due = start + static_cast<double>(i) / per_second;
                const double wait = due - bench::now_seconds();
                if (wait > 0) usleep(static_cast<useconds_t>(wait * 1e6));
                send_line(fds_[0], request(i));
                ++sent_;
            }
        });
    }
    long lines() const { return lines_; }
    long sent() const { return sent_; }

  private:
    void read_all() {
        std::vector<pollfd> waits;
        for (const int fd : fds_)
            waits.push_back({fd, POLLIN, 0});
        char buffer[65536];
        while (!stop_) {
            // The 50 ms timeout bounds how long the destructor waits for this loop to notice
            // stop_.
            if (poll(waits.data(), waits.size(), 50) <= 0) continue;
            for (const pollfd& w : waits) {
                if ((w.revents & POLLIN) == 0) continue;
                const ssize_t n = read(w.fd, buffer, sizeof buffer);
                // Counting newlines rather than reads keeps the figure right when a read ends
                // inside a line or holds several. An n of 0 or -1 counts nothing.
                for (ssize_t i = 0; i < n; ++i)
                    if (buffer[i] == '\n') ++lines_;
            }
        }
    }

    std::vector<int> fds_;
    std::thread reader_, sender_;
    std::atomic<bool> stop_{false};
    std::atomic<long> lines_{0}, sent_{0};
};

void report(const char* what, const bench::Session& session) {
    const bench::Window w = session.measure(WINDOW_SECONDS);
    // Rate times window length gives the cycles back: 5 cycles/s over 10 s with 0.1 s of CPU is 50
    // cycles at 2 ms each, or 1% of a core. A rate of 0 prints 0 instead of dividing by it.
    const double rate = bench::poll_cycles_per_second(session, w);
    std::printf("  %-44s %6.2f poll cycles/s, CPU %.3f ms per cycle (%.2f%% of a core)\n", what,
                rate, rate > 0 ? 1000.0 * w.cpu_seconds / (rate * w.seconds()) : 0.0,
                100.0 * w.cpu_seconds / w.seconds());
}

void report_tune_to_wire(bench::Session& session, const std::string& path, int requests) {
    const int fd = connect_to(path);
    if (fd < 0) {
        std::printf("  tune to line:       no connection\n");
        return;
    }
    // The fixed seed gives the same gaps on each run, so runs compare.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> gap(0.25, 0.6);
    std::vector<double> latencies;
    char buffer[4096];
    for (int i = 0; i < requests; ++i) {
        usleep(static_cast<useconds_t>(gap(random) * 1e6));
        // A new frequency each time, in the 2 m band: narrow FM, then the frequency.
        const long hz = 144'000'000 + 25'000L * (i + 1);
        // Taken before the write, so the time spent sending counts as latency.
        const double asked = bench::now_seconds();
        send_line(fd, "{\"id\":" + std::to_string(i) +
                          ",\"cmd\":\"tune\",\"frequency_hz\":" + std::to_string(hz) + "}\n");
        double first = 0;
        // Gives up after 200 looks 5 ms apart, about a second. The latency comes from the frame's
        // own recorded time, so the 5 ms step doesn't round it.
        for (int wait = 0; wait < 200 && first == 0; ++wait) {
            usleep(5000);
            const std::vector<double> times = session.frame_times(bench::frequency_body(hz), asked);
            if (!times.empty()) first = times.front();
        }
        // The answer, read so nothing piles up.
        pollfd w{fd, POLLIN, 0};
        while (poll(&w, 1, 200) > 0 && read(fd, buffer, sizeof buffer) > 0 &&
               std::memchr(buffer, '\n', sizeof buffer) == nullptr) {
        }
        // A request whose frame was not seen is left out of the median; the count printed at the
        // end shows how many were.
        if (first > 0) latencies.push_back(first - asked);
    }
    close(fd);
    std::sort(latencies.begin(), latencies.end());
    if (latencies.empty()) {
        std::printf("  tune to line:       no frame seen\n");
        return;
    }
    std::printf("  tune request to its frequency frame on the line: median %.1f ms, max %.1f ms "
                "over %zu requests\n",
                1000 * latencies[latencies.size() / 2], 1000 * latencies.back(), latencies.size());
}

} // namespace

int main() {
    char directory[] = "/tmp/telvyra-bench-control.XXXXXX";
    if (mkdtemp(directory) == nullptr) return 1;
    const std::string path = std::string(directory) + "/control";
    {
        bench::Session session({"--scenario", "quiet"}, {"--control-socket", path});
        session.pass_title_and_port();
        if (!session.wait_for_frame({0x7F, 0x05}, 10)) {
            std::printf("the program never reached the operating screen\n");
            return 1;
        }
        sleep(2);
        std::printf("operating with the squelch closed, windows of %.0f s:\n", WINDOW_SECONDS);
        report("no control client", session);
        {
            Clients clients(path, CLIENTS);
            clients.send_at(
                100, [](long i) { return "{\"id\":" + std::to_string(i) + ",\"cmd\":\"get\"}\n"; });
            // Lets the subscriptions and the sending get going before the window opens.
            sleep(1);
            report("8 subscribed, one sending 100 get/s", session);
            std::printf("    (%d connected, %ld requests sent, %ld lines read)\n",
                        clients.connected(), clients.sent(), clients.lines());
        }
        sleep(1);
        {
            Clients clients(path, CLIENTS);
            // Even requests switch on and odd ones off, so each command asks for the opposite of
            // the one before.
            clients.send_at(100, [](long i) {
                return "{\"id\":" + std::to_string(i) +
                       ",\"cmd\":\"tape\",\"on\":" + (i % 2 == 0 ? "true" : "false") + "}\n";
            });
            sleep(1);
            report("8 subscribed, one sending 100 tape/s", session);
            std::printf("    (%d connected, %ld requests sent, %ld lines read)\n",
                        clients.connected(), clients.sent(), clients.lines());
        }
        sleep(1);
        // The idle figure again, to compare with the first and show any drift over the run.
        report("no control client, again", session);
        report_tune_to_wire(session, path, 30);
    }
    std::system(("rm -rf " + std::string(directory)).c_str());
    return 0;
}
