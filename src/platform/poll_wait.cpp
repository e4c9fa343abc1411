#include "platform/poll_wait.h"

#include <poll.h>
#include <unistd.h>

#include <cmath>

#include "platform/clock.h"
#include "platform/serial_device.h"
#include "platform/terminal.h"
#include "platform/terminal_curses.h"
#include "platform/terminal_keys.h"
#include "platform/terminal_output.h"
#include "platform/terminal_signals.h"

namespace telvyra {

namespace {

constexpr int MAX_DEVICES = 4;
constexpr short BROKEN = POLLHUP | POLLERR | POLLNVAL;
// Without a wake-up pipe a blocked key read still looks at the signal flags this often.
constexpr int FALLBACK_WAIT_MS = 100;

struct Waits {
    pollfd fds[3 + MAX_DEVICES];
    int count = 0;
    int terminal = -1, output = -1, wakeup = -1;
    int first_device = 0; // the devices' descriptors come last

    void add(int fd, short events, int& slot) {
        slot = count;
        fds[count++] = pollfd{fd, events, 0};
    }
};

void add_terminal_and_wakeup(Waits& w) {
    // While a key the program has not read yet is in hand, input waiting on the terminal must
    // not wake every pass; a hang-up is reported all the same.
    if (terminal_started())
        w.add(STDIN_FILENO, static_cast<short>(terminal_key_in_hand() ? 0 : POLLIN), w.terminal);
    // Output the terminal has not taken yet goes out as soon as it can.
    if (terminal_output_pending()) w.add(terminal_output_descriptor(), POLLOUT, w.output);
    if (signals_wakeup_fd() >= 0) w.add(signals_wakeup_fd(), POLLIN, w.wakeup);
    w.first_device = w.count;
}

// Milliseconds until the tick count changes, rounded up so the wake-up is never early.
int until_next_tick_ms() {
    const int ms = static_cast<int>(std::ceil(seconds_to_next_tick() * 1000.0));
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
    for (int i = w.first_device; i < w.count; ++i)
        device_note_poll_events(w.fds[i].fd, w.fds[i].revents);
}

} // namespace

void poll_wait(bool sleep_allowed) {
    terminal_handle_signals();
    // The rest of the frame goes out first: what arrives meanwhile waits in the kernel for
    // the next pass that sleeps, a few microseconds later.
    if (!sleep_allowed) return;
    // Bytes already taken from the line wait for the passes that consume them, one a pass:
    // nothing to wait for until they are gone.
    if (device_input_buffered()) return;
    device_flush_partial_frames();
    Waits w;
    add_terminal_and_wakeup(w);
    int fds[MAX_DEVICES];
    bool want_write[MAX_DEVICES];
    const int devices = device_poll_descriptors(fds, want_write, MAX_DEVICES);
    for (int i = 0; i < devices; ++i) {
        int slot = 0;
        w.add(fds[i], static_cast<short>(POLLIN | (want_write[i] ? POLLOUT : 0)), slot);
    }
    if (poll(w.fds, static_cast<nfds_t>(w.count), until_next_tick_ms()) > 0) act_on(w);
    device_service();
    terminal_handle_signals();
}

void poll_wait_for_key() {
    terminal_handle_signals();
    Waits w;
    add_terminal_and_wakeup(w);
    const int wait_ms = w.wakeup >= 0 ? -1 : FALLBACK_WAIT_MS;
    if (poll(w.fds, static_cast<nfds_t>(w.count), wait_ms) > 0) act_on(w);
    terminal_handle_signals();
}

} // namespace telvyra
