// Commands the program starts beside itself: each through /bin/sh -c in a process group of its
// own, its input from /dev/null, never waited for, reaped as it ends, ended on request with
// SIGTERM to its group and SIGKILL a while later, and never more than a few at a time.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/poll_client.h"

namespace telvyra {

enum class ChildOutput { standard_error, discarded };
enum class ChildStart { started, too_many, failed };

struct ChildStarted {
    ChildStart verdict = ChildStart::failed;
    int id = 0;         // when started
    std::string reason; // when it failed
};

// How a child ended: its exit status, or the signal that ended it.
struct ChildEnded {
    int id = 0;
    bool exited = false;
    int status = 0; // the exit status when it exited, else the signal's number
};

// What the program asks of its commands; ChildProcesses carries it out.
class CommandRunner {
  public:
    static constexpr int MOST = 4; // running at a time
    virtual ~CommandRunner() = default;
    // environment: NAME=VALUE entries set for the command over the program's own; hidden: names
    // of the program's environment it must not inherit.
    virtual ChildStarted start(const std::string& command,
                               const std::vector<std::string>& environment,
                               const std::vector<std::string>& hidden) = 0;
    // Ended now: SIGTERM to its group, SIGKILL a while later; nothing for one that ended.
    virtual void end(int id) = 0;
    // Ended so at the monotonic time given, if it still runs then.
    virtual void end_at(int id, double seconds) = 0;
};

class ChildProcesses final : public CommandRunner, public PollClient {
  public:
    static constexpr double KILL_AFTER_SECONDS = 5.0;

    // on_ended: told of each child once it has ended and been reaped. The children wait in the
    // loop, and so does this object while something is due by time.
    ChildProcesses(ChildOutput output, std::function<void(const ChildEnded&)> on_ended,
                   PollClients& loop);
    // Children still running are sent SIGTERM (their groups), not waited for.
    ~ChildProcesses() override;
    ChildProcesses(const ChildProcesses&) = delete;
    ChildProcesses& operator=(const ChildProcesses&) = delete;

    ChildStarted start(const std::string& command, const std::vector<std::string>& environment,
                       const std::vector<std::string>& hidden) override;
    void end(int id) override; // SIGKILL after KILL_AFTER_SECONDS
    void end_at(int id, double seconds) override;
    int running() const { return static_cast<int>(children_.size()); }

    int poll_descriptor() const override { return -1; }
    Readiness poll_wanted() const override { return Readiness::none; }
    void poll_ready(Readiness reported) override;
    double poll_due_in() const override;

  private:
    // One child, waited on in the poll loop through a descriptor that becomes readable when it
    // ends (a pidfd); without one it is looked at by time.
    class Child final : public PollClient {
      public:
        Child(ChildProcesses& owner, int id, int pid);
        ~Child() override;
        Child(const Child&) = delete;
        Child& operator=(const Child&) = delete;

        int poll_descriptor() const override { return shell_gone ? -1 : pidfd_; }
        Readiness poll_wanted() const override { return Readiness::readable; }
        void poll_ready(Readiness) override { owner_.reap(); }

        const int id, pid;
        double end_at = -1.0;  // when to send SIGTERM; negative: not asked for
        double kill_at = -1.0; // when to send SIGKILL; negative: not yet
        bool shell_gone = false; // reaped; what it started may still run in its group
        bool killed = false;     // SIGKILL went to its group

      private:
        ChildProcesses& owner_;
        int pidfd_ = -1;
    };
    void reap();
    void send_term(Child& child, double now);
    void register_for_time();

    ChildOutput output_;
    std::function<void(const ChildEnded&)> on_ended_;
    PollClients& loop_;
    std::vector<std::unique_ptr<Child>> children_;
    int next_id_ = 1;
    double next_look_ = 0.0; // monotonic seconds
    bool registered_ = false;
    bool reaping_ = false; // on_ended may start another meanwhile
};

} // namespace telvyra
