// Runs strace on the program for a window and reads its log.
#include "syscall_trace.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "session.h"

namespace bench {

namespace {

// One line of `strace -ttt -y`: "1766554321.123456 write(5</dev/pts/7>, "\xfe", 1) = 1", with
// the process id in front when strace follows more than one.
struct Call {
    std::string name;
    std::string first_argument; // as strace shows it with -y, e.g. 5</dev/pts/7>
    long result = -1;
};

bool parse(const std::string& line, Call& call) {
    const std::size_t open = line.find('(');
    if (open == std::string::npos) return false;
    const std::size_t space = line.rfind(' ', open);
    if (space == std::string::npos) return false;
    call.name = line.substr(space + 1, open - space - 1);
    // Signals ("--- SIGWINCH ...") and resumed halves of calls are not calls of their own.
    if (call.name.empty() || call.name[0] == '-' || call.name[0] == '<') return false;
    const std::size_t end = line.find_first_of(",)", open);
    call.first_argument = line.substr(open + 1, end - open - 1);
    const std::size_t equals = line.rfind(") = ");
    call.result = equals == std::string::npos ? -1 : std::atol(line.c_str() + equals + 4);
    return true;
}

bool on_device(const Call& call, const std::string& device) {
    return call.first_argument.find("<" + device + ">") != std::string::npos;
}

// The call's name, with what its descriptor leads to: "write line", "read pipe", "poll".
std::string kind_of(const Call& call, const std::string& line_device) {
    // Only calls on one descriptor name it first; poll() starts with its array.
    if (call.first_argument.empty() || call.first_argument[0] < '0' || call.first_argument[0] > '9')
        return call.name;
    if (on_device(call, line_device)) return call.name + " line";
    if (call.first_argument.find("<pipe:") != std::string::npos) return call.name + " pipe";
    if (call.first_argument.find("</dev/") != std::string::npos) return call.name + " terminal";
    return call.name;
}

} // namespace

SyscallCounts trace_syscalls(pid_t pid, const std::string& device, double seconds) {
    SyscallCounts counts;
    // strace names a descriptor by what it leads to: the device given may be a link to it.
    char resolved[PATH_MAX];
    const std::string line_device = realpath(device.c_str(), resolved) ? resolved : device;
    char log[] = "/tmp/telvyra-bench-strace-XXXXXX";
    const int log_fd = mkstemp(log);
    if (log_fd < 0) return counts;
    close(log_fd);
    const pid_t tracer = fork();
    if (tracer == 0) {
        const std::string target = std::to_string(pid);
        execlp("strace", "strace", "-qq", "-f", "-ttt", "-y", "-o", log, "-p", target.c_str(),
               static_cast<char*>(nullptr));
        _exit(127);
    }
    // strace needs a moment to attach; the window starts after that.
    usleep(300000);
    counts.start = now_seconds();
    usleep(static_cast<useconds_t>(seconds * 1e6));
    counts.end = now_seconds();
    kill(tracer, SIGINT);
    int status = 0;
    waitpid(tracer, &status, 0);

    std::ifstream in(log);
    std::string line;
    bool after_reply = false, flushed = false;
    while (std::getline(in, line)) {
        Call call;
        if (!parse(line, call)) continue;
        counts.traced = true;
        ++counts.total;
        ++counts.by_name[kind_of(call, line_device)];
        const bool is_read = call.name == "read", is_write = call.name == "write";
        if (is_read && call.result > 0 && on_device(call, line_device)) {
            ++counts.line_reads;
            after_reply = true;
            flushed = false;
        } else if (is_write && on_device(call, line_device)) {
            ++counts.line_writes;
            if (after_reply) {
                ++counts.replies;
                if (flushed) ++counts.replies_with_flush;
            }
            after_reply = false;
        } else if (is_write || call.name == "writev") {
            ++counts.terminal_writes;
            flushed = true;
        }
    }
    if (std::getenv("TELVYRA_BENCH_KEEP_TRACE") == nullptr) std::remove(log);
    else std::fprintf(stderr, "trace kept in %s\n", log);
    return counts;
}

} // namespace bench
