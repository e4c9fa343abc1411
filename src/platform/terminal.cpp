/*
 * Runs the terminal in ncurses program mode and restores it when the program ends.
 * terminal_start() does its work once; in_program_mode then gates flushing, resizing and stopping,
 * so those do nothing before the start or after the stop. Signals arrive as flags, which
 * terminal_flush() and terminal_handle_signals() pick up. The paths that end the program on a
 * signal or a fatal error restore the terminal first and close the serial devices after it.
 */
#include "platform/terminal.h"

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <initializer_list>

#include "platform/clock.h"
#include "platform/crash_restore.h"
#include "platform/renderer.h"
#include "platform/screen_model.h"
#include "platform/serial_device.h"
#include "platform/terminal_curses.h"
#include "platform/terminal_signals.h"

namespace telvyra {

namespace {

constexpr double FLUSH_INTERVAL_SECONDS = 1.0 / 30.0;
constexpr int ESCAPE_DELAY_MS = 25;

SCREEN* screen = nullptr;
WINDOW* input_window = nullptr;
bool entered = false; // program mode is entered once per run
bool in_program_mode = false;
bool too_small = false;
double last_flush = -1.0;

// The capabilities that undo program mode, in the order endwin() sends them, for the crash
// handler, which cannot call ncurses.
void prepare_crash_restore(const termios& mode_at_start) {
    char reset[256] = "";
    for (const char* name : {"sgr0", "cnorm", "rmkx", "rmcup"}) {
        const char* text = tigetstr(name);
        // tigetstr() gives null for a capability the terminal lacks and -1 for a name that is no
        // string capability; neither may reach strlen().
        if (text == nullptr || text == reinterpret_cast<char*>(-1)) continue;
        // Strictly less, to keep room for the closing zero: with 250 bytes held, 5 more fit (255 <
        // 256), while 6 more are left out whole instead of being cut inside a sequence.
        if (std::strlen(reset) + std::strlen(text) < sizeof reset) std::strcat(reset, text);
    }
    crash_restore_arm(mode_at_start, reset);
}

// abort() runs no atexit handlers, so stop_at_exit() would not be reached and the terminal has to
// be restored here.
void on_terminate() {
    terminal_stop();
    device_close_all();
    std::abort();
}

void stop_at_exit() {
    terminal_stop();
}

// Takes the terminal's size from the kernel (after SIGWINCH ncurses has not seen it) and
// decides between the screen and the notice.
void take_size() {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
        resize_term(size.ws_row, size.ws_col);
    too_small = COLS < SCREEN_COLUMNS || LINES < SCREEN_ROWS;
    // Makes the next doupdate() repaint the whole screen instead of only what ncurses thinks has
    // changed.
    clearok(curscr, TRUE);
    if (too_small) {
        renderer_draw_too_small(COLS, LINES);
        wnoutrefresh(stdscr);
        doupdate();
    } else {
        werase(stdscr);
        renderer_invalidate();
    }
}

} // namespace

void terminal_start() {
    if (entered) return;
    entered = true;
    if (!isatty(STDIN_FILENO)) {
        std::fputs("telvyra: standard input is not a terminal\n", stderr);
        std::exit(EXIT_FAILURE);
    }
    // Read before newterm() changes the settings, so that the crash handler gets the mode the
    // program was started in.
    termios mode_at_start{};
    tcgetattr(STDIN_FILENO, &mode_at_start);
    // Ours first: ncurses installs its own handlers only where none are set.
    signals_install();
    std::setlocale(LC_ALL, "");
    screen = newterm(nullptr, stdout, stdin);
    if (screen == nullptr) {
        const char* name = std::getenv("TERM");
        std::fprintf(stderr, "telvyra: cannot use this terminal (TERM=%s)\n",
                     name != nullptr ? name : "not set");
        std::exit(EXIT_FAILURE);
    }
    in_program_mode = true;
    prepare_crash_restore(mode_at_start);
    std::atexit(stop_at_exit);
    std::set_terminate(on_terminate);
    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    set_escdelay(ESCAPE_DELAY_MS);
    // Keys come through a pad: reading from it never refreshes the screen behind our back.
    input_window = newpad(1, 1);
    keypad(input_window, TRUE);
    nodelay(input_window, TRUE);
    renderer_start();
    too_small = COLS < SCREEN_COLUMNS || LINES < SCREEN_ROWS;
    // The notice has to be drawn here, because terminal_flush() returns before drawing while
    // too_small is set.
    if (too_small) take_size();
    terminal_flush();
}

void terminal_flush() {
    if (!in_program_mode) return;
    // Comes before the drawing, as the new size can switch too_small either way.
    if (signals_take_resize()) take_size();
    last_flush = monotonic_seconds();
    if (too_small) return;
    if (renderer_draw()) {
        wnoutrefresh(stdscr);
        doupdate();
    }
}

void terminal_flush_coalesced() {
    if (!in_program_mode) return;
    // A call 20 ms after the last flush returns here, one after 40 ms goes on. A skipped call is
    // not remembered, so its changes wait for a later flush.
    if (monotonic_seconds() - last_flush < FLUSH_INTERVAL_SECONDS) return;
    terminal_flush();
}

void terminal_stop() {
    if (!in_program_mode) return;
    // Cleared first, so a later call from the exit or terminate handler returns at once and
    // delscreen() is not run twice.
    in_program_mode = false;
    crash_restore_disarm();
    input_window = nullptr;
    curs_set(1);
    endwin();
    delscreen(screen);
    screen = nullptr;
}

bool terminal_started() {
    return in_program_mode;
}

WINDOW* terminal_input_window() {
    return input_window;
}

namespace {
std::function<int(int)>& end_handler() {
    static std::function<int(int)> handler;
    return handler;
}
} // namespace

void terminal_set_end_handler(std::function<int(int signal_number)> handler) {
    end_handler() = std::move(handler);
}

void terminal_handle_signals() {
    if (const int signal_number = signals_end_requested()) {
        terminal_stop();
        // The handler runs with the terminal restored and the devices still open. Without one,
        // SIGTERM (15) ends the program with status 143.
        const int status = end_handler() ? end_handler()(signal_number) : 128 + signal_number;
        device_close_all();
        std::exit(status);
    }
    if (in_program_mode && signals_take_resize()) terminal_resized();
}

void terminal_resized() {
    if (!in_program_mode) return;
    take_size();
    terminal_flush();
}

void terminal_lost() {
    terminal_stop();
    device_close_all();
    std::exit(128 + SIGHUP);
}

} // namespace telvyra
