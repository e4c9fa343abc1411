// The crash handler: the terminal's mode and the prepared reset sequence put back from a
// signal that dumps core, then the signal's own course.
#include "terminal/crash_restore.h"

#include <unistd.h>

#include <csignal>
#include <cstring>

#include "host/fatal_removals.h"

namespace telvyra {

namespace {

// The signals whose default action ends the process with a core dump.
constexpr int CORE_SIGNALS[] = {SIGSEGV, SIGBUS, SIGFPE,  SIGILL,  SIGABRT,
                                SIGQUIT, SIGSYS, SIGTRAP, SIGXCPU, SIGXFSZ};
constexpr int SIGNAL_COUNT = sizeof CORE_SIGNALS / sizeof CORE_SIGNALS[0];

// What the handlers reach: copies, so that they read nothing an interrupted update may be
// changing.
volatile sig_atomic_t armed = 0;
char reset_sequence[256] = "";
std::size_t reset_length = 0;
int output_descriptor = -1;
int mode_descriptor = -1;
termios mode_at_start{};
struct sigaction previous[SIGNAL_COUNT];
bool handlers_installed = false;

void restore_mode() {
    if (mode_descriptor >= 0) tcsetattr(mode_descriptor, TCSANOW, &mode_at_start);
}

void on_crash(int signal_number) {
    if (armed != 0) {
        armed = 0;
        // Without blocking, if it fits.
        if (output_descriptor >= 0) {
            [[maybe_unused]] const ssize_t n = write(output_descriptor, reset_sequence, reset_length);
        }
        restore_mode();
    }
    fatal_removals_run();
    // Put the earlier disposition back; the signal comes again (re-raised, or the faulting
    // instruction runs again) and takes its usual course: a core dump or a sanitizer's report.
    for (int i = 0; i < SIGNAL_COUNT; ++i)
        if (CORE_SIGNALS[i] == signal_number) sigaction(signal_number, &previous[i], nullptr);
    raise(signal_number);
}

} // namespace

void crash_restore_arm(const char* reset, int output_fd, int mode_fd, const termios& mode) {
    armed = 0;
    output_descriptor = output_fd;
    mode_descriptor = mode_fd;
    mode_at_start = mode;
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
            sigaction(CORE_SIGNALS[i], &action, &previous[i]);
            // One ignored by whoever started us stays ignored.
            if (previous[i].sa_handler == SIG_IGN)
                sigaction(CORE_SIGNALS[i], &previous[i], nullptr);
        }
    }
    armed = 1;
}

void crash_restore_disarm() {
    armed = 0;
}

void crash_restore_mode_and_exit(int signal_number) {
    if (armed != 0) restore_mode();
    fatal_removals_run();
    _exit(128 + signal_number);
}

} // namespace telvyra
