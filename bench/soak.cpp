// The soak run: the program, built with AddressSanitizer and UndefinedBehaviorSanitizer, against
// the simulated receiver through a line that cycles through hostile phases, each followed by a
// sane period. Every minute it samples the program's resident memory, open descriptors and CPU
// time; after every phase it times the recovery, from the moment the line is sane again to the
// end of the first whole poll cycle. It prints the figures and judges none of them.
// Usage: bench_soak [MINUTES] (default 60); scripts/bench soak runs it from the sanitizer build.
// Built without the sanitizers (build/bench_soak), it runs the program built so: the sanitizers
// keep freed memory aside for a while and grow their own tables, so only that run shows the
// program's own resident memory.
#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "hostile_line.h"
#include "session.h"

namespace {

using bench::Phase;

constexpr Phase HOSTILE[] = {Phase::garbage, Phase::endless_fe,      Phase::cut_frames,
                             Phase::bursts,  Phase::no_end_of_frame, Phase::foreign_addresses,
                             Phase::outage,  Phase::late_replies,    Phase::unplugged};
constexpr double START_LIMIT = 60;    // from the title to the first poll cycle
constexpr double RECOVERY_LIMIT = 60; // a recovery not seen by then counts as a failure
constexpr double SAMPLE_EVERY = 60;

struct Sample {
    double minute;
    long rss_kb;
    int fds;
    double cpu_seconds;
    const char* phase;
};

struct Recovery {
    Phase phase;
    bool link_failed; // the program searched for the receiver during the phase or after it
    double seconds;   // negative: not back within RECOVERY_LIMIT
};

long rss_kb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string word;
    while (in >> word)
        if (word == "VmRSS:") {
            long kb = 0;
            in >> kb;
            return kb;
        }
    return -1;
}

int open_fds(pid_t pid) {
    DIR* dir = opendir(("/proc/" + std::to_string(pid) + "/fd").c_str());
    if (dir == nullptr) return -1;
    int n = 0;
    while (const dirent* entry = readdir(dir))
        if (entry->d_name[0] != '.') ++n;
    closedir(dir);
    return n;
}

class Soak {
  public:
    Soak(double minutes, const std::string& asan_log)
        : session_([&] {
              bench::SessionSetup setup;
              setup.sim_arguments = {"--scenario", "lively", "--seed", "7"};
              setup.filter = &line_;
              setup.program_environment = {"ASAN_OPTIONS=detect_leaks=1:log_path=" + asan_log,
                                           "UBSAN_OPTIONS=print_stacktrace=1:log_path=" +
                                               asan_log};
              return setup;
          }()),
          minutes_(minutes) {
        session_.stop_recording();
    }

    bool start() {
        session_.pass_title_and_port();
        line_.watch_cycles_from(bench::now_seconds());
        if (!wait_for(START_LIMIT, [&] { return line_.cycle_seen() != 0; })) return false;
        start_ = bench::now_seconds();
        cpu_start_ = session_.program_cpu_seconds();
        next_sample_ = start_;
        sample("start");
        return true;
    }

    void run() {
        const double end = start_ + minutes_ * 60;
        // A phase and its sane period take 30 to 40 s, the phase half of it: a short run goes
        // through every phase once, an hour through all of them about ten times.
        const double slot = std::clamp(minutes_ * 60 / std::size(HOSTILE), 30.0, 40.0);
        const double hostile = slot / 2;
        for (std::size_t i = 0; alive() && bench::now_seconds() + hostile < end; ++i) {
            const Phase phase = HOSTILE[i % std::size(HOSTILE)];
            const double phase_end = bench::now_seconds() + hostile;
            line_.set_phase(phase);
            if (phase == Phase::unplugged) session_.unplug();
            wait_for(
                hostile, [] { return false; }, phase);
            if (phase == Phase::unplugged) session_.replug();
            bool link_failed = line_.searched();
            line_.set_phase(Phase::sane);
            wait_for(1, [&] { return line_.sane_since() != 0; });
            const double sane = line_.sane_since();
            line_.watch_cycles_from(sane);
            const bool back = wait_for(RECOVERY_LIMIT, [&] { return line_.cycle_seen() != 0; });
            link_failed = link_failed || line_.searched();
            recoveries_.push_back({phase, link_failed, back ? line_.cycle_seen() - sane : -1});
            // The rest of the slot stays sane; a slow recovery has taken it already.
            wait_for(phase_end + slot - hostile - bench::now_seconds(), [] { return false; });
        }
        wait_for(end - bench::now_seconds(), [] { return false; });
        // The last minute's sample may have come a moment ago: the end takes its place.
        if (samples_.size() > 1 && samples_.back().minute * 60 > minutes_ * 60 - 5)
            samples_.pop_back();
        sample("end");
    }

    void report(const std::string& asan_log) {
        std::printf("\nminute    RSS kB   fds   CPU s (in the minute)   phase\n");
        for (std::size_t i = 0; i < samples_.size(); ++i) {
            const Sample& s = samples_[i];
            const double cpu = i == 0 ? 0 : s.cpu_seconds - samples_[i - 1].cpu_seconds;
            const double span = i == 0 ? 1 : (s.minute - samples_[i - 1].minute) * 60;
            std::printf("%6.1f  %8ld  %4d  %7.3f = %5.2f%%        %s\n", s.minute, s.rss_kb, s.fds,
                        cpu, 100 * cpu / span, s.phase);
        }
        std::printf(
            "\nrecovery, from the line sane again to a whole poll cycle (\"search\": the link\n"
            "had failed and the program searched for the receiver):\n");
        int failures = 0;
        std::vector<double> times;
        for (const Recovery& r : recoveries_) {
            if (r.seconds < 0) {
                ++failures;
                std::printf("  %-26s not back within %.0f s%s\n", bench::phase_name(r.phase),
                            RECOVERY_LIMIT, r.link_failed ? ", search" : "");
            } else {
                times.push_back(r.seconds);
                std::printf("  %-26s %6.2f s%s\n", bench::phase_name(r.phase), r.seconds,
                            r.link_failed ? ", search" : "");
            }
        }
        std::sort(times.begin(), times.end());
        const Sample& first = samples_.front();
        const Sample& last = samples_.back();
        const double minutes = last.minute - first.minute;
        std::printf("\nsummary over %.1f minutes (%zu phases):\n", minutes, recoveries_.size());
        std::printf("  RSS:          %ld kB at start, %ld kB at end\n", first.rss_kb, last.rss_kb);
        std::printf("  descriptors:  %d at start, %d at end\n", first.fds, last.fds);
        std::printf(
            "  CPU:          %.2f s = %.2f%% of one core\n", last.cpu_seconds - first.cpu_seconds,
            minutes > 0 ? 100 * (last.cpu_seconds - first.cpu_seconds) / (minutes * 60) : 0);
        if (!times.empty())
            std::printf("  recoveries:   median %.2f s, longest %.2f s, %d not back\n",
                        times[times.size() / 2], times.back(), failures);
        int status = 0;
        if (!session_.program_running(status))
            std::printf("  FAILURE: the program ended (%s %d)\n",
                        WIFSIGNALED(status) ? "signal" : "status",
                        WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status));
        // Ended as a user would end it, so a leak found at its exit shows too.
        kill(session_.program_pid(), SIGTERM);
        wait_for(10, [&] { return !alive(); });
        print_sanitizer_reports(asan_log);
    }

  private:
    bool alive() {
        int status = 0;
        return session_.program_running(status);
    }

    // Nothing is taken from a program that has ended: its last sample stands.
    void sample(const char* phase) {
        next_sample_ += SAMPLE_EVERY;
        const pid_t pid = session_.program_pid();
        const long rss = rss_kb(pid);
        if (!alive() || rss < 0) return;
        samples_.push_back({(bench::now_seconds() - start_) / 60, rss, open_fds(pid),
                            session_.program_cpu_seconds() - cpu_start_, phase});
    }

    // Waits until done() holds or the time has passed, sampling when a minute is up; false
    // when done() never held (or the program ended).
    template <typename Done> bool wait_for(double seconds, Done done, Phase phase = Phase::sane) {
        const double until = bench::now_seconds() + seconds;
        while (bench::now_seconds() < until) {
            if (done()) return true;
            if (!alive()) return false;
            if (start_ != 0 && bench::now_seconds() >= next_sample_)
                sample(bench::phase_name(phase));
            usleep(5000);
        }
        return done();
    }

    static void print_sanitizer_reports(const std::string& asan_log) {
        const std::string directory = asan_log.substr(0, asan_log.rfind('/'));
        DIR* dir = opendir(directory.c_str());
        if (dir == nullptr) return;
        while (const dirent* entry = readdir(dir)) {
            if (std::string(entry->d_name).rfind("sanitizer", 0) != 0) continue;
            std::printf("  FAILURE: sanitizer report %s/%s:\n", directory.c_str(), entry->d_name);
            std::ifstream in(directory + "/" + entry->d_name);
            std::string text;
            for (int lines = 0; lines < 30 && std::getline(in, text); ++lines)
                std::printf("    %s\n", text.c_str());
        }
        closedir(dir);
    }

    bench::HostileLine line_;
    bench::Session session_;
    double minutes_;
    double start_ = 0, cpu_start_ = 0, next_sample_ = 0;
    std::vector<Sample> samples_;
    std::vector<Recovery> recoveries_;
};

} // namespace

int main(int argc, char** argv) {
    const double minutes = argc > 1 ? std::atof(argv[1]) : 60;
    if (minutes <= 0) {
        std::fprintf(stderr, "usage: bench_soak [MINUTES]\n");
        return 2;
    }
    char directory[] = "/tmp/telvyra-soak-XXXXXX";
    if (mkdtemp(directory) == nullptr) return 1;
    const std::string asan_log = std::string(directory) + "/sanitizer";
    setvbuf(stdout, nullptr, _IOLBF, 0);
    std::printf("soak: %s against the simulator through a hostile line, %g minutes\n", TELVYRA_BIN,
                minutes);
    std::printf("phases in turn, each followed by a sane period:");
    for (const Phase phase : HOSTILE)
        std::printf(" %s;", bench::phase_name(phase));
    std::printf("\nsanitizer reports go to %s\n", directory);
    std::fflush(stdout);
    Soak soak(minutes, asan_log);
    if (!soak.start()) {
        std::printf("the program never reached a poll cycle\n");
        soak.report(asan_log);
        return 1;
    }
    soak.run();
    soak.report(asan_log);
    return 0;
}
