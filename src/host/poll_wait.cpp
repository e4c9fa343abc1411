// The one poll loop: gathers the descriptors of its clients (the terminal, the serial lines,
// sockets and pipes), sleeps in poll() until one of them or the first thing due, and calls the
// clients back.
#include "host/poll_wait.h"

#include <poll.h>

#include <algorithm>
#include <cmath>

namespace telvyra {

namespace {

constexpr int MAX_CLIENTS = 40;
constexpr short BROKEN = POLLHUP | POLLERR | POLLNVAL;

struct Waits {
    pollfd fds[MAX_CLIENTS];
    int count = 0;
};

// The line's wait takes every client; the blocking wait for a key leaves the lines alone.
void gather(PollClients& clients, Waits& w, bool line_wait) {
    for (const PollClient* client : clients.gather()) {
        const int fd = client->poll_descriptor();
        if (fd < 0 || w.count >= MAX_CLIENTS) continue;
        if (!line_wait && client->poll_every_pass()) continue;
        const Readiness wanted = client->poll_wanted();
        w.fds[w.count++] =
            pollfd{fd,
                   static_cast<short>((has(wanted, Readiness::readable) ? POLLIN : 0) |
                                      (has(wanted, Readiness::writable) ? POLLOUT : 0)),
                   0};
    }
}

Readiness readiness_of(short revents) {
    Readiness reported = Readiness::none;
    if ((revents & POLLIN) != 0) reported = reported | Readiness::readable;
    if ((revents & POLLOUT) != 0) reported = reported | Readiness::writable;
    if ((revents & BROKEN) != 0) reported = reported | Readiness::broken;
    return reported;
}

void serve_clients(PollClients& clients, const Waits& w, bool line_wait, double slept) {
    clients.dispatch(
        [&w](int fd) {
            for (int i = 0; i < w.count; ++i)
                if (w.fds[i].fd == fd) return readiness_of(w.fds[i].revents);
            return Readiness::none;
        },
        line_wait, slept);
}

int milliseconds_up(double seconds) {
    return static_cast<int>(std::ceil(seconds * 1000.0));
}

} // namespace

PollLoop::PollLoop(const Clock& clock) : clock_(clock) {}

// The caller's tick (a sleeper wakes exactly when the wait loop's time check comes out
// differently), the clock's next second (the clock on the screen shows it), a client's time (an
// update of the terminal held back, a keep-alive).
int PollLoop::sleep_ms(int32_t due_tick) {
    asked_at_ = clock_.seconds();
    double seconds =
        std::min(due_tick / TICKS_PER_SECOND - asked_at_, seconds_to_next_calendar_second());
    const double client_due = clients_.due_in();
    if (client_due >= 0.0) seconds = std::min(seconds, client_due);
    const int ms = milliseconds_up(seconds);
    return ms < 1 ? 1 : ms;
}

void PollLoop::idle(bool sleep_allowed, int32_t due_tick) {
    clients_.pass();
    // The rest of the frame goes out first: what arrives meanwhile waits in the kernel for
    // the next pass that sleeps, a few microseconds later.
    if (sleep_allowed) sleep_until_due(due_tick);
}

// Out of idle(), so that a pass that does not sleep (most passes) costs no more than a call.
void PollLoop::sleep_until_due(int32_t due_tick) {
    clients_.before_sleep();
    Waits w;
    gather(clients_, w, true);
    if (poll(w.fds, static_cast<nfds_t>(w.count), sleep_ms(due_tick)) < 0) w.count = 0;
    serve_clients(clients_, w, true, clock_.seconds() - asked_at_);
    clients_.pass();
}

void PollLoop::wait_for_key() {
    clients_.pass();
    Waits w;
    gather(clients_, w, false);
    asked_at_ = clock_.seconds();
    const double client_due = clients_.due_in();
    const int wait_ms = client_due >= 0.0 ? milliseconds_up(client_due) : -1;
    if (poll(w.fds, static_cast<nfds_t>(w.count), wait_ms) < 0) w.count = 0;
    serve_clients(clients_, w, false, clock_.seconds() - asked_at_);
    clients_.pass();
}

} // namespace telvyra
