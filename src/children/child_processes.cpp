// Starting, ending and reaping the program's child commands (posix_spawn, process groups,
// waitpid without waiting).
#include "children/child_processes.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "host/clock.h"

extern char** environ;

namespace telvyra {

namespace {

// A child without a pidfd, or a group its shell has left, is looked at this often.
constexpr double LOOK_SECONDS = 0.2;

std::string name_of(const std::string& entry) {
    return entry.substr(0, entry.find('='));
}

// The program's environment less what is hidden or set anew, then what is set.
std::vector<std::string> child_environment(const std::vector<std::string>& set,
                                           const std::vector<std::string>& hidden) {
    std::vector<std::string> names = hidden;
    for (const std::string& entry : set) names.push_back(name_of(entry));
    std::vector<std::string> entries;
    for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
        const std::string entry = *e;
        if (std::find(names.begin(), names.end(), name_of(entry)) == names.end())
            entries.push_back(entry);
    }
    entries.insert(entries.end(), set.begin(), set.end());
    return entries;
}

} // namespace

ChildProcesses::Child::Child(ChildProcesses& owner, int child_id, int child_pid)
    : id(child_id), pid(child_pid), owner_(owner),
      pidfd_(static_cast<int>(syscall(SYS_pidfd_open, child_pid, 0))) {
    if (pidfd_ >= 0) {
        fcntl(pidfd_, F_SETFD, FD_CLOEXEC);
        owner_.loop_.add(*this);
    }
}

ChildProcesses::Child::~Child() {
    if (pidfd_ < 0) return;
    owner_.loop_.remove(*this);
    close(pidfd_);
}

ChildProcesses::ChildProcesses(ChildOutput output, std::function<void(const ChildEnded&)> on_ended,
                               PollClients& loop)
    : output_(output), on_ended_(std::move(on_ended)), loop_(loop) {}

ChildProcesses::~ChildProcesses() {
    if (registered_) loop_.remove(*this);
    for (const std::unique_ptr<Child>& child : children_) kill(-child->pid, SIGTERM);
}

// Looked at by time only while something is due by time: an end asked for, a SIGKILL to come, a
// child that cannot be waited on otherwise; the poll loop's passes cost nothing otherwise.
void ChildProcesses::register_for_time() {
    const bool due = poll_due_in() >= 0;
    if (due && !registered_) loop_.add(*this);
    if (!due && registered_) loop_.remove(*this);
    registered_ = due;
}

ChildStarted ChildProcesses::start(const std::string& command,
                                   const std::vector<std::string>& environment,
                                   const std::vector<std::string>& hidden) {
    if (!reaping_) reap(); // a slot a child has just left is free again
    if (running() >= MOST) return {ChildStart::too_many, 0, ""};

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    if (output_ == ChildOutput::discarded) {
        posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&files, 1, 2);
    } else {
        posix_spawn_file_actions_adddup2(&files, 2, 1);
    }
    posix_spawn_file_actions_addclosefrom_np(&files, 3);

    // Its own process group, every signal at its default and none blocked, whatever the
    // program does with them.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setpgroup(&attributes, 0);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    sigdelset(&all, SIGKILL);
    sigdelset(&all, SIGSTOP);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    const std::vector<std::string> entries = child_environment(environment, hidden);
    std::vector<char*> envp;
    for (const std::string& entry : entries) envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    // The command is the shell's script; what was heard reaches it only through the
    // environment.
    char shell[] = "/bin/sh", dash_c[] = "-c";
    char* argv[] = {shell, dash_c, const_cast<char*>(command.c_str()), nullptr};

    pid_t pid = -1;
    const int error = posix_spawn(&pid, shell, &files, &attributes, argv, envp.data());
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    if (error != 0) return {ChildStart::failed, 0, std::strerror(error)};

    const int id = next_id_++;
    children_.push_back(std::make_unique<Child>(*this, id, pid));
    register_for_time();
    return {ChildStart::started, id, ""};
}

void ChildProcesses::send_term(Child& child, double now) {
    kill(-child.pid, SIGTERM);
    child.end_at = -1.0;
    child.kill_at = now + KILL_AFTER_SECONDS;
    register_for_time();
}

void ChildProcesses::end(int id) {
    for (const std::unique_ptr<Child>& child : children_)
        if (child->id == id && child->kill_at < 0) send_term(*child, monotonic_seconds());
}

void ChildProcesses::end_at(int id, double seconds) {
    for (const std::unique_ptr<Child>& child : children_)
        if (child->id == id && child->kill_at < 0) {
            child->end_at = seconds;
            register_for_time();
        }
}

void ChildProcesses::reap() {
    reaping_ = true;
    for (std::size_t i = 0; i < children_.size();) {
        if (!children_[i]->shell_gone) {
            Child& child = *children_[i];
            int status = 0;
            const pid_t done = waitpid(child.pid, &status, WNOHANG);
            if (done > 0 || (done < 0 && errno == ECHILD)) {
                ChildEnded ended{child.id, false, 0};
                if (done > 0 && WIFEXITED(status)) {
                    ended.exited = true;
                    ended.status = WEXITSTATUS(status);
                } else if (done > 0 && WIFSIGNALED(status)) {
                    ended.status = WTERMSIG(status);
                }
                child.shell_gone = true;
                if (on_ended_) on_ended_(ended); // may start another: child is not used after
            }
        }
        // What the shell left running in its group still counts, and is ended on time; once the
        // group was killed nothing in it runs, though its zombies may wait for another parent.
        const Child& looked = *children_[i];
        if (looked.shell_gone && (looked.killed || kill(-looked.pid, 0) != 0)) {
            children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }
    reaping_ = false;
    register_for_time();
}

void ChildProcesses::poll_ready(Readiness) {
    const double now = monotonic_seconds();
    next_look_ = now + LOOK_SECONDS;
    for (const std::unique_ptr<Child>& child : children_) {
        if (child->end_at >= 0 && now >= child->end_at) send_term(*child, now);
        if (child->kill_at >= 0 && now >= child->kill_at) {
            kill(-child->pid, SIGKILL);
            child->killed = true;
            child->kill_at = now + KILL_AFTER_SECONDS;
        }
    }
    reap();
}

double ChildProcesses::poll_due_in() const {
    const double now = monotonic_seconds();
    double due = -1.0;
    const auto sooner = [&due, now](double at) {
        if (at < 0) return;
        const double in = std::max(0.0, at - now);
        if (due < 0 || in < due) due = in;
    };
    for (const std::unique_ptr<Child>& child : children_) {
        sooner(child->end_at);
        sooner(child->kill_at);
        if (child->shell_gone || child->poll_descriptor() < 0) sooner(next_look_);
    }
    return due;
}

} // namespace telvyra
