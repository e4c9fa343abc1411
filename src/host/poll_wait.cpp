#include "host/poll_wait.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "host/clock.h"
#include "host/poll_client.h"
#include "terminal/terminal.h"
#include "terminal/terminal_curses.h"
#include "terminal/terminal_keys.h"
#include "terminal/terminal_output.h"
#include "terminal/terminal_signals.h"

namespace telvyra {

namespace {

// The serial lines and the program's other clients (control connections, the broker).
constexpr int MAX_CLIENTS = 36;
constexpr short BROKEN = POLLHUP | POLLERR | POLLNVAL;
// Without a wake-up pipe a blocked key read still looks at the signal flags this often.
constexpr int FALLBACK_WAIT_MS = 100;

struct Waits {
    pollfd fds[3 + MAX_CLIENTS];
    int count = 0;
    int terminal = -1, output = -1, wakeup = -1;
    int first_client = 0; // the clients' descriptors follow the terminal's

    void add(int fd, short events, int& slot) {
        slot = count;
        fds[count++] = pollfd{fd, events, 0};
    }
};

// The line's wait takes every client; the blocking wait for a key leaves the lines alone.
void gather(Waits& w, bool line_wait) {
    // While a key the program has not read yet is in hand, input waiting on the terminal must
    // not wake every pass; a hang-up is reported all the same.
    if (terminal_started())
        w.add(STDIN_FILENO, static_cast<short>(terminal_key_in_hand() ? 0 : POLLIN), w.terminal);
    // Output the terminal has not taken yet goes out as soon as it can.
    if (terminal_output_pending()) w.add(terminal_output_descriptor(), POLLOUT, w.output);
    if (signals_wakeup_fd() >= 0) w.add(signals_wakeup_fd(), POLLIN, w.wakeup);
    w.first_client = w.count;
    int slot = 0;
    for (const PollClient* client : poll_clients().gather()) {
        const int fd = client->poll_descriptor();
        if (fd < 0 || w.count - w.first_client >= MAX_CLIENTS) continue;
        if (!line_wait && client->poll_every_pass()) continue;
        const Readiness wanted = client->poll_wanted();
        w.add(fd,
              static_cast<short>((has(wanted, Readiness::readable) ? POLLIN : 0) |
                                 (has(wanted, Readiness::writable) ? POLLOUT : 0)),
              slot);
    }
}

Readiness readiness_of(short revents) {
    Readiness reported = Readiness::none;
    if ((revents & POLLIN) != 0) reported = reported | Readiness::readable;
    if ((revents & POLLOUT) != 0) reported = reported | Readiness::writable;
    if ((revents & BROKEN) != 0) reported = reported | Readiness::broken;
    return reported;
}

void serve_clients(const Waits& w, bool line_wait) {
    if (poll_clients().empty()) return;
    poll_clients().dispatch(
        [&w](int fd) {
            for (int i = w.first_client; i < w.count; ++i)
                if (w.fds[i].fd == fd) return readiness_of(w.fds[i].revents);
            return Readiness::none;
        },
        line_wait);
}

// Milliseconds until the first thing due: the caller's tick, the clock's next second (the
// clock on the screen shows it), an update of the terminal held back. Rounded up, so the
// wake-up is never early.
int sleep_ms(int32_t due_tick) {
    double seconds = std::min(
        {seconds_until_tick(due_tick), seconds_to_next_calendar_second(), terminal_flush_due_in()});
    const double client_due = poll_clients().due_in();
    if (client_due >= 0.0) seconds = std::min(seconds, client_due);
    const int ms = static_cast<int>(std::ceil(seconds * 1000.0));
    return ms < 1 ? 1 : ms;
}

void act_on(const Waits& w) {
    if (w.wakeup >= 0 && w.fds[w.wakeup].revents != 0) signals_drain_wakeup();
    if (w.terminal >= 0) {
        // A terminal that has hung up also reports input, for ever: it must not count as keys.
        const short events = w.fds[w.terminal].revents;
        if ((events & BROKEN) != 0) terminal_lost();
        if ((events & POLLIN) != 0) terminal_note_input();
    }
    if (w.output >= 0 && w.fds[w.output].revents != 0) terminal_catch_up();
}


} // namespace

void poll_wait(bool sleep_allowed, int32_t due_tick) {
    terminal_handle_signals();
    // The rest of the frame goes out first: what arrives meanwhile waits in the kernel for
    // the next pass that sleeps, a few microseconds later.
    if (!sleep_allowed) return;
    poll_clients().before_sleep();
    // Now the program waits for the line: the time to show the screen.
    terminal_flush_coalesced();
    Waits w;
    gather(w, true);
    if (poll(w.fds, static_cast<nfds_t>(w.count), sleep_ms(due_tick)) > 0) act_on(w);
    serve_clients(w, true);
    terminal_handle_signals();
}

void poll_wait_for_key() {
    terminal_handle_signals();
    Waits w;
    gather(w, false);
    int wait_ms = w.wakeup >= 0 ? -1 : FALLBACK_WAIT_MS;
    const double client_due = poll_clients().due_in();
    if (client_due >= 0.0) {
        const int due_ms = static_cast<int>(std::ceil(client_due * 1000.0));
        wait_ms = wait_ms < 0 ? due_ms : std::min(wait_ms, due_ms);
    }
    if (poll(w.fds, static_cast<nfds_t>(w.count), wait_ms) > 0) act_on(w);
    serve_clients(w, false);
    terminal_handle_signals();
}

} // namespace telvyra
