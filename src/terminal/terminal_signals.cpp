// The signal handlers, their flags and the wake-up pipe, and stopping the process for SIGTSTP.
#include "terminal/terminal_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "terminal/crash_restore.h"

namespace telvyra {

namespace {

// The signals whose default action ends the process without a core dump, the real-time ones
// apart. SIGPIPE comes when standard output is a pipe whose reader has gone (telvyra | head).
constexpr int END_SIGNALS[] = {SIGHUP,  SIGINT,  SIGTERM, SIGPIPE,   SIGALRM,   SIGUSR1,
                               SIGUSR2, SIGPOLL, SIGPROF, SIGVTALRM, SIGSTKFLT, SIGPWR};

// The handlers' flags: they are all a handler may touch. `arrived` stands for the other three,
// so that a pass of the wait loop looks at one.
volatile sig_atomic_t arrived = 0;
volatile sig_atomic_t end_signal = 0;
volatile sig_atomic_t resize_pending = 0;
volatile sig_atomic_t suspend_pending = 0;
volatile sig_atomic_t hang_up_pending = 0;
int wakeup_pipe[2] = {-1, -1};

void wake() {
    const int saved = errno;
    const char byte = 0;
    // A full pipe already wakes the poll(); the byte is not needed then.
    [[maybe_unused]] const ssize_t n = write(wakeup_pipe[1], &byte, 1);
    errno = saved;
}

void on_end_signal(int signal_number) {
    if (end_signal != 0) crash_restore_mode_and_exit(signal_number);
    end_signal = signal_number;
    arrived = 1;
    wake();
}

void on_resize(int) {
    resize_pending = 1;
    arrived = 1;
    wake();
}

void on_hang_up(int) {
    hang_up_pending = 1;
    wake();
}

void on_suspend(int) {
    suspend_pending = 1;
    arrived = 1;
    wake();
}

void handle(int signal_number, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    struct sigaction before {};
    if (sigaction(signal_number, nullptr, &before) != 0 || before.sa_handler == SIG_IGN) return;
    sigaction(signal_number, &action, nullptr);
}

} // namespace

void signals_install() {
    // Without the pipe the flags still work; the waits then look at them now and then.
    if (pipe2(wakeup_pipe, O_NONBLOCK | O_CLOEXEC) != 0) wakeup_pipe[0] = wakeup_pipe[1] = -1;
    for (const int signal_number : END_SIGNALS)
        handle(signal_number, on_end_signal);
    for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number)
        handle(signal_number, on_end_signal);
    handle(SIGWINCH, on_resize);
    handle(SIGTSTP, on_suspend);
}

void signals_hang_up_reopens() {
    handle(SIGHUP, on_hang_up);
}

bool signals_take_hang_up() {
    if (hang_up_pending == 0) return false;
    hang_up_pending = 0;
    return true;
}

int signals_wakeup_fd() {
    return wakeup_pipe[0];
}

void signals_drain_wakeup() {
    if (wakeup_pipe[0] < 0) return;
    char bytes[64];
    while (read(wakeup_pipe[0], bytes, sizeof bytes) > 0) {
    }
}

bool signals_arrived() {
    return arrived != 0;
}

void signals_clear_arrival() {
    arrived = 0;
}

int signals_end_requested() {
    return end_signal;
}

bool signals_take_resize() {
    if (resize_pending == 0) return false;
    resize_pending = 0;
    return true;
}

bool signals_take_suspend() {
    if (suspend_pending == 0) return false;
    suspend_pending = 0;
    return true;
}

void signals_stop_process() {
    signal(SIGTSTP, SIG_DFL);
    raise(SIGTSTP);
    // Here the process has been continued.
    handle(SIGTSTP, on_suspend);
}

} // namespace telvyra
