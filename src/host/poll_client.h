// What waits in the one poll loop: the terminal, the serial lines, a listening socket, a
// client's connection, a child's pipe, a broker's connection. Each registers for as long as it
// waits; the loop calls it back and never blocks on it, and knows nothing else of it.
#pragma once
#include <vector>

namespace telvyra {

// What a descriptor is waited for, and what it reported.
enum class Readiness : unsigned { none = 0, readable = 1, writable = 2, broken = 4 };

constexpr Readiness operator|(Readiness a, Readiness b) {
    return static_cast<Readiness>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool has(Readiness set, Readiness one) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(one)) != 0;
}

class PollClient {
  public:
    virtual ~PollClient() = default;
    // The descriptor to wait on; -1 while there is none (the client may still be due by time).
    virtual int poll_descriptor() const = 0;
    virtual Readiness poll_wanted() const = 0;
    // What the descriptor reported, or Readiness::none when the client's time fell due. Must not
    // block; it may add or remove clients, itself included.
    virtual void poll_ready(Readiness reported) = 0;
    // Seconds until the client wants a call by time alone (a keep-alive); negative: never.
    virtual double poll_due_in() const { return -1.0; }
    // A client of the line's wait (a serial line) is called after every wait of a pass, with
    // what its descriptor reported or Readiness::none, since its transport has clocks of its
    // own; the blocking wait for a key leaves it alone. Asked once, when the client registers.
    virtual bool poll_every_pass() const { return false; }
    // Called before a pass of the line's wait sleeps: what the client holds back goes now.
    virtual void poll_before_sleep() {}
    // A client with poll_takes_passes() true when it registers is called at the start and at
    // the end of every pass of either wait, slept or not: the terminal acts on the signals
    // that arrived here.
    virtual bool poll_takes_passes() const { return false; }
    virtual void poll_pass() {}
};

// The clients the poll loop waits on, in the order they registered. Whether a client is a line
// and whether it takes passes are asked once, when it registers; what a client wants of a
// sleep is asked at each.
class PollClients {
  public:
    void add(PollClient& client);
    // Safe from inside a call-back (but for a client leaving from its own poll_pass): the slot
    // is emptied and compacted at the next gathering.
    void remove(PollClient& client);
    // The live clients, for the loop to gather; removed ones are dropped first.
    const std::vector<PollClient*>& gather();
    // The seconds until the first client falls due by time; negative when none will. Each
    // client's answer is kept for the dispatch that follows.
    double due_in();
    // Calls each client whose descriptor reported (by descriptor) or whose time fell due.
    // reported_for(fd) gives what the loop's wait saw for a descriptor.
    // The clients of the line's wait (poll_every_pass) take part only when line_wait is true.
    // slept: the seconds since due_in() was asked, when the loop knows them (else negative): a
    // client that said then it will never be due, or not before more than that, is not asked
    // again. One whose time another client's call-back brings forward is seen at the next pass.
    template <typename ReportedFor>
    void dispatch(ReportedFor reported_for, bool line_wait = false, double slept = -1.0);
    // Lets each client hand over what it holds back, before a pass sleeps: the lines first.
    void before_sleep();
    // Calls poll_pass() of the clients that take passes.
    void pass() {
        for (PollClient* client : pass_clients_)
            client->poll_pass();
    }
    bool empty() const { return live_ == 0; }

  private:
    // What the loop knows of a client between its calls: asked once, or once a sleep.
    struct Known {
        bool line = false;      // poll_every_pass(), as it registered
        bool due_known = false; // due holds its poll_due_in() asked before this sleep
        double due = -1.0;
    };
    // A client is due by time once this close to its time.
    static constexpr double DUE_WITHIN_SECONDS = 0.0005;
    // Room for the loop's reading of the time slept and the clients' own readings.
    static constexpr double CLOCK_SLACK_SECONDS = 0.0005;

    std::vector<PollClient*> clients_;
    std::vector<Known> known_;              // beside clients_
    std::vector<PollClient*> pass_clients_; // few, and called in every pass
    int live_ = 0;
};

template <typename ReportedFor>
void PollClients::dispatch(ReportedFor reported_for, bool line_wait, double slept) {
    // The lines come last, as they did before the program had other clients. Indexed, since a
    // call-back may register a new client (appended) or remove one (emptied).
    for (const bool lines : {false, true}) {
        if (lines && !line_wait) break;
        for (std::size_t i = 0; i < clients_.size(); ++i) {
            PollClient* client = clients_[i];
            if (client == nullptr || known_[i].line != lines) continue;
            const Known known = known_[i];
            known_[i].due_known = false; // good for this dispatch only
            const int fd = client->poll_descriptor();
            const Readiness reported = fd >= 0 ? reported_for(fd) : Readiness::none;
            if (reported != Readiness::none || lines) {
                client->poll_ready(reported);
                continue;
            }
            // Whether what it said before the sleep leaves it not due now.
            if (known.due_known && slept >= 0.0 &&
                (known.due < 0.0 || known.due - slept > DUE_WITHIN_SECONDS + CLOCK_SLACK_SECONDS))
                continue;
            const double due = client->poll_due_in();
            if (due >= 0.0 && due <= DUE_WITHIN_SECONDS) client->poll_ready(Readiness::none);
        }
    }
}

} // namespace telvyra
