// Program mode on the terminal: entering and leaving it, bringing the terminal up to date from
// the screen model, sizes, stops, and the end of the program by signal or hang-up.
#include "terminal/terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <initializer_list>

#include "host/clock.h"
#include "terminal/crash_restore.h"
#include "terminal/terminal_end.h"
#include "terminal/renderer.h"
#include "terminal/screen_model.h"
#include "terminal/terminal_curses.h"
#include "terminal/terminal_mode.h"
#include "terminal/terminal_output.h"
#include "terminal/terminal_probe.h"
#include "terminal/terminal_signals.h"
#include "terminal/terminal_writer.h"

namespace telvyra {

namespace {

constexpr double FLUSH_INTERVAL_SECONDS = 1.0 / 30.0;
// A held update goes out with the next pass that sleeps, and one follows every command sent: a
// wait ends for it only when none has come for this long.
constexpr double HELD_UPDATE_WAKE_SECONDS = 2 * FLUSH_INTERVAL_SECONDS;
constexpr int ESCAPE_DELAY_MS = 25;
// At the end, how long a slow terminal is given for what is still queued and for the
// sequences that undo program mode.
constexpr double FINISH_SECONDS = 1.0;

enum class Leaving {
    drained, // the terminal gets everything queued, within FINISH_SECONDS
    at_once, // a signal: nothing waits for the terminal, the screen's updates are dropped
};

// Everything the terminal keeps between calls; the one instance is the program's terminal.
struct TerminalState {
    SCREEN* screen = nullptr;
    WINDOW* input_window = nullptr;
    bool entered = false; // program mode is entered once per run
    bool in_program_mode = false;
    bool too_small = false;
    bool update_held = false; // an update waits until the terminal has taken earlier output
    bool clear_due = false;   // the next update starts by having ncurses clear the terminal
    double last_flush = -1.0;
    bool flush_held = false; // terminal_flush_coalesced() came too soon after the last update
    bool end_raised = false; // the end of the run is raised once; the program is ending it
    // The capabilities that undo program mode, in the order endwin() sends them, for where
    // ncurses cannot be called or does not write. The first byte cancels an escape sequence
    // that may have been cut short.
    char reset_sequence[256] = "";
};

// Constant-initialised: every pass of the wait loop asks it, and never waits for a guard.
TerminalState& terminal() {
    static constinit TerminalState state;
    return state;
}

TerminalStart cannot_use_terminal() {
    const char* name = std::getenv("TERM");
    std::fprintf(stderr, "telvyra: cannot use this terminal (TERM=%s)\n",
                 name != nullptr ? name : "not set");
    return TerminalStart::unusable;
}

void prepare_reset() {
    std::strcpy(terminal().reset_sequence, "\x18");
    for (const char* name : {"sgr0", "cnorm", "rmkx", "rmcup"}) {
        const char* text = terminfo_string(name);
        if (text == nullptr) continue;
        if (std::strlen(terminal().reset_sequence) + std::strlen(text) <
            sizeof terminal().reset_sequence)
            std::strcat(terminal().reset_sequence, text);
    }
    crash_restore_arm(terminal().reset_sequence);
}

// ncurses writes to the terminal itself from here on, on the terminal as the renderer hands
// it over; what it writes is in the queue before anything that follows.
void ncurses_update() {
    wnoutrefresh(stdscr);
    doupdate();
    terminal_output_take();
}

void leave_program_mode(Leaving how) {
    crash_restore_disarm();
    if (how == Leaving::at_once) terminal_output_discard();
    terminal_output_send(renderer_hand_over());
    curs_set(1);
    endwin();
    terminal_output_take();
    terminal_output_finish(how == Leaving::at_once ? 0.0 : FINISH_SECONDS);
    terminal_output_reset_input_terminal(terminal().reset_sequence);
    terminal_mode_restore();
}

void stop(Leaving how) {
    if (!terminal().in_program_mode) return;
    terminal().in_program_mode = false;
    terminal().input_window = nullptr;
    // A reader of standard output that has gone must not end us while we clean up.
    std::signal(SIGPIPE, SIG_IGN);
    leave_program_mode(how);
    delscreen(terminal().screen);
    terminal().screen = nullptr;
    terminal_output_close();
}

// Gives the terminal back at once and unwinds to the program, which ends the rest.
[[noreturn]] void raise_end(EndCause cause, int signal_number) {
    terminal().end_raised = true;
    stop(Leaving::at_once);
    const bool stop_request =
        signal_number == SIGTERM || signal_number == SIGINT || signal_number == SIGHUP;
    throw TerminalEnd{cause, 128 + signal_number, cause == EndCause::signal && stop_request};
}

// A fault in the program itself: the terminal at least is given back before the abort.
void on_terminate() {
    stop(Leaving::at_once);
    std::abort();
}

void stop_at_exit() {
    terminal_stop();
}

// Takes the terminal's size from the kernel (after SIGWINCH ncurses has not seen it; it writes
// into a pipe and cannot ask) and decides between the screen and the notice.
void take_size() {
    winsize size{};
    if ((ioctl(terminal_output_descriptor(), TIOCGWINSZ, &size) == 0 ||
         ioctl(STDIN_FILENO, TIOCGWINSZ, &size) == 0) &&
        size.ws_row > 0 && size.ws_col > 0)
        resize_term(size.ws_row, size.ws_col);
    terminal().too_small = COLS < SCREEN_COLUMNS || LINES < FEWEST_ROWS;
    clearok(curscr, TRUE);
    werase(stdscr);
    renderer_resize(LINES, COLS);
    terminal().clear_due = true;
}

// Steps aside for SIGTSTP as the shell expects: the terminal as it was found while stopped,
// program mode and the whole screen again once continued.
void suspend() {
    leave_program_mode(Leaving::drained);
    signals_stop_process();
    terminal_mode_enter();
    prepare_reset();
    take_size();
    terminal_flush();
}

} // namespace

TerminalStart terminal_start() {
    if (terminal().entered) return TerminalStart::started;
    terminal().entered = true;
    if (!terminal_mode_save(STDIN_FILENO)) {
        std::fputs("telvyra: standard input is not a terminal (use --headless to run without screen "
                   "and keyboard)\n", stderr);
        return TerminalStart::not_a_terminal;
    }
    // Ours first: ncurses installs its own handlers only where none are set.
    signals_install();
    std::setlocale(LC_ALL, "");
    if (!terminal_can_show_screen(STDIN_FILENO)) return cannot_use_terminal();
    std::FILE* output = terminal_output_open();
    if (output == nullptr) {
        std::perror("telvyra: terminal output");
        return TerminalStart::unusable;
    }
    terminal().screen = newterm(nullptr, output, stdin);
    if (terminal().screen == nullptr) {
        terminal_output_close();
        return cannot_use_terminal();
    }
    // ncurses counts its screen as running only once it has come back from endwin(); until
    // then it hands each cursor movement of an update to the terminal in a write of its own.
    // Leaving and coming back at once, before anything is drawn, costs a few bytes at start.
    endwin();
    doupdate();
    terminal_mode_enter();
    terminal().in_program_mode = true;
    prepare_reset();
    std::atexit(stop_at_exit);
    std::set_terminate(on_terminate);
    // Updates run to their end: keys wait for the wait loop, not the other way round, and
    // ncurses need not look for them (a system call) in every update.
    typeahead(-1);
    // The line discipline is ours (terminal_mode); these tell ncurses how keys arrive.
    noecho();
    nonl();
    set_escdelay(ESCAPE_DELAY_MS);
    // Keys come through a pad: reading from it never refreshes the screen behind our back.
    terminal().input_window = newpad(1, 1);
    keypad(terminal().input_window, TRUE);
    nodelay(terminal().input_window, TRUE);
    renderer_start();
    take_size();
    terminal_flush();
    return TerminalStart::started;
}

void terminal_flush() {
    if (!terminal().in_program_mode) return;
    if (signals_take_resize()) take_size();
    terminal().last_flush = monotonic_seconds();
    terminal().flush_held = false;
    terminal().update_held = terminal_output_congested();
    if (terminal().update_held) return;
    // A clear (at start, after a change of size, back from a stop) and the notice are ncurses'
    // work; everything else the renderer sends itself.
    if (terminal().clear_due) {
        terminal().clear_due = false;
        terminal_output_send(renderer_hand_over());
        if (terminal().too_small) renderer_draw_too_small(COLS, LINES);
        ncurses_update();
        renderer_invalidate();
    }
    if (!terminal().too_small) terminal_output_send(renderer_draw(LINES));
}

void terminal_redraw() {
    if (!terminal().in_program_mode) return;
    clearok(curscr, TRUE);
    werase(stdscr);
    terminal().clear_due = true;
    terminal_flush();
}

void terminal_flush_coalesced() {
    if (!terminal().in_program_mode) return;
    if (monotonic_seconds() - terminal().last_flush < FLUSH_INTERVAL_SECONDS) {
        terminal().flush_held = true;
        return;
    }
    terminal_flush();
}

double terminal_flush_due_in() {
    if (!terminal().in_program_mode || !terminal().flush_held) return -1.0;
    const double due = terminal().last_flush + HELD_UPDATE_WAKE_SECONDS - monotonic_seconds();
    return due > 0 ? due : 0;
}

void terminal_stop() {
    stop(Leaving::drained);
}

bool terminal_started() {
    return terminal().in_program_mode;
}

bool terminal_too_small() {
    return terminal().in_program_mode && terminal().too_small;
}

WINDOW* terminal_input_window() {
    return terminal().input_window;
}

void terminal_ring_bell() {
    if (terminal().in_program_mode) terminal_output_send("\a");
}

void terminal_handle_signals() {
    // The terminal is given back first; what the program still does cannot hold it.
    if (const int signal_number = signals_end_requested(); signal_number != 0 && !terminal().end_raised)
        raise_end(EndCause::signal, signal_number);
    // Out of program mode the flags wait, and the arrival stands, for as long as it lasts.
    if (!terminal().in_program_mode) return;
    signals_clear_arrival();
    if (signals_take_suspend()) suspend();
    if (signals_take_resize()) terminal_resized();
}

void terminal_resized() {
    if (!terminal().in_program_mode) return;
    take_size();
    terminal_flush();
}

void terminal_catch_up() {
    terminal_output_write();
    if (terminal().update_held && !terminal_output_congested()) terminal_flush();
}

void terminal_lost() {
    raise_end(EndCause::hang_up, SIGHUP);
}

void terminal_exit_key() {
    terminal().end_raised = true;
    throw TerminalEnd{EndCause::exit_key, EXIT_SUCCESS, false};
}

} // namespace telvyra
