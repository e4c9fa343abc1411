#include "platform/crash_restore.h"

#include <unistd.h>

#include <csignal>
#include <cstring>

namespace telvyra {

namespace {

constexpr int CRASH_SIGNALS[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT};
constexpr int SIGNAL_COUNT = sizeof CRASH_SIGNALS / sizeof CRASH_SIGNALS[0];

volatile sig_atomic_t armed = 0;
termios mode_at_start{};
char reset_sequence[256] = "";
std::size_t reset_length = 0;
struct sigaction previous[SIGNAL_COUNT];
bool handlers_installed = false;

void on_crash(int signal_number) {
    if (armed != 0) {
        armed = 0;
        [[maybe_unused]] const ssize_t n = write(STDOUT_FILENO, reset_sequence, reset_length);
        tcsetattr(STDIN_FILENO, TCSANOW, &mode_at_start);
    }
    // Put the earlier disposition back; the signal comes again (re-raised, or the faulting
    // instruction runs again) and takes its usual course: a core dump or a sanitizer's report.
    for (int i = 0; i < SIGNAL_COUNT; ++i)
        if (CRASH_SIGNALS[i] == signal_number) sigaction(signal_number, &previous[i], nullptr);
    raise(signal_number);
}

} // namespace

void crash_restore_arm(const termios& saved_mode, const char* reset) {
    mode_at_start = saved_mode;
    reset_length = std::strlen(reset);
    if (reset_length >= sizeof reset_sequence) reset_length = sizeof reset_sequence - 1;
    std::memcpy(reset_sequence, reset, reset_length);
    if (!handlers_installed) {
        handlers_installed = true;
        for (int i = 0; i < SIGNAL_COUNT; ++i) {
            struct sigaction action {};
            action.sa_handler = on_crash;
            sigemptyset(&action.sa_mask);
            action.sa_flags = 0;
            sigaction(CRASH_SIGNALS[i], &action, &previous[i]);
        }
    }
    armed = 1;
}

void crash_restore_disarm() {
    armed = 0;
}

void crash_restore_mode_and_exit(int signal_number) {
    // No reset sequence: a terminal that reads nothing would block the write for good.
    if (armed != 0) tcsetattr(STDIN_FILENO, TCSANOW, &mode_at_start);
    _exit(128 + signal_number);
}

} // namespace telvyra
