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
#include <initializer_list>

#include "host/clock.h"
#include "terminal/crash_restore.h"
#include "terminal/terminal_end.h"
#include "terminal/screen_model.h"
#include "terminal/terminal_curses.h"
#include "terminal/terminal_mode.h"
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

TerminalStart cannot_use_terminal() {
    const char* name = std::getenv("TERM");
    std::fprintf(stderr, "telvyra: cannot use this terminal (TERM=%s)\n",
                 name != nullptr ? name : "not set");
    return TerminalStart::unusable;
}

} // namespace

Terminal::Terminal()
    : mode_(std::make_unique<TerminalMode>()), curses_(std::make_unique<Curses>()) {}

Terminal::~Terminal() {
    stop();
}

void Terminal::prepare_reset() {
    std::strcpy(reset_sequence_, "\x18");
    for (const char* name : {"sgr0", "cnorm", "rmkx", "rmcup"}) {
        const char* text = terminfo_string(name);
        if (text == nullptr) continue;
        if (std::strlen(reset_sequence_) + std::strlen(text) < sizeof reset_sequence_)
            std::strcat(reset_sequence_, text);
    }
    crash_restore_arm(reset_sequence_, output_.descriptor(), mode_->descriptor(),
                      mode_->at_start());
}

// ncurses writes to the terminal itself from here on, on the terminal as the renderer hands
// it over; what it writes is in the queue before anything that follows.
void Terminal::ncurses_update() {
    wnoutrefresh(stdscr);
    doupdate();
    output_.take();
}

void Terminal::leave_program_mode(Leaving how) {
    crash_restore_disarm();
    if (how == Leaving::at_once) output_.discard();
    output_.send(renderer_.hand_over());
    curs_set(1);
    endwin();
    output_.take();
    output_.finish(how == Leaving::at_once ? 0.0 : FINISH_SECONDS);
    output_.reset_input_terminal(reset_sequence_);
    mode_->restore();
}

void Terminal::stop(Leaving how) {
    if (!in_program_mode_) return;
    in_program_mode_ = false;
    curses_->input_window = nullptr;
    // A reader of standard output that has gone must not end us while we clean up.
    std::signal(SIGPIPE, SIG_IGN);
    leave_program_mode(how);
    delscreen(curses_->screen);
    curses_->screen = nullptr;
    output_.close();
}

// Gives the terminal back at once and unwinds to the program, which ends the rest.
void Terminal::raise_end(int signal_number, bool hang_up) {
    end_raised_ = true;
    stop(Leaving::at_once);
    const bool stop_request =
        signal_number == SIGTERM || signal_number == SIGINT || signal_number == SIGHUP;
    throw TerminalEnd{hang_up ? EndCause::hang_up : EndCause::signal, 128 + signal_number,
                      !hang_up && stop_request};
}

// Takes the terminal's size from the kernel (after SIGWINCH ncurses has not seen it; it writes
// into a pipe and cannot ask) and decides between the screen and the notice.
void Terminal::take_size() {
    winsize size{};
    if ((ioctl(output_.descriptor(), TIOCGWINSZ, &size) == 0 ||
         ioctl(STDIN_FILENO, TIOCGWINSZ, &size) == 0) &&
        size.ws_row > 0 && size.ws_col > 0)
        resize_term(size.ws_row, size.ws_col);
    too_small_ = COLS < SCREEN_COLUMNS || LINES < FEWEST_ROWS;
    clearok(curscr, TRUE);
    werase(stdscr);
    renderer_.resize(LINES, COLS);
    clear_due_ = true;
}

// Steps aside for SIGTSTP as the shell expects: the terminal as it was found while stopped,
// program mode and the whole screen again once continued.
void Terminal::suspend() {
    leave_program_mode(Leaving::drained);
    signals_stop_process();
    mode_->enter();
    prepare_reset();
    take_size();
    flush();
}

TerminalStart Terminal::start() {
    if (entered_) return TerminalStart::started;
    entered_ = true;
    if (!mode_->save(STDIN_FILENO)) {
        std::fputs("telvyra: standard input is not a terminal (use --headless to run without screen "
                   "and keyboard)\n", stderr);
        return TerminalStart::not_a_terminal;
    }
    // Ours first: ncurses installs its own handlers only where none are set.
    signals_install();
    std::setlocale(LC_ALL, "");
    if (!terminal_can_show_screen(STDIN_FILENO)) return cannot_use_terminal();
    std::FILE* output = output_.open();
    if (output == nullptr) {
        std::perror("telvyra: terminal output");
        return TerminalStart::unusable;
    }
    curses_->screen = newterm(nullptr, output, stdin);
    if (curses_->screen == nullptr) {
        output_.close();
        return cannot_use_terminal();
    }
    // ncurses counts its screen as running only once it has come back from endwin(); until
    // then it hands each cursor movement of an update to the terminal in a write of its own.
    // Leaving and coming back at once, before anything is drawn, costs a few bytes at start.
    endwin();
    doupdate();
    mode_->enter();
    in_program_mode_ = true;
    // From here a crash (an uncaught exception's abort among them) finds the terminal restored
    // by the crash handler.
    prepare_reset();
    // Updates run to their end: keys wait for the wait loop, not the other way round, and
    // ncurses need not look for them (a system call) in every update.
    typeahead(-1);
    // The line discipline is ours (terminal_mode); these tell ncurses how keys arrive.
    noecho();
    nonl();
    set_escdelay(ESCAPE_DELAY_MS);
    // Keys come through a pad: reading from it never refreshes the screen behind our back.
    curses_->input_window = newpad(1, 1);
    keypad(curses_->input_window, TRUE);
    nodelay(curses_->input_window, TRUE);
    renderer_.start();
    take_size();
    flush();
    return TerminalStart::started;
}

void Terminal::flush() {
    if (!in_program_mode_) return;
    if (signals_take_resize()) take_size();
    last_flush_ = monotonic_seconds();
    flush_held_ = false;
    update_held_ = output_.congested();
    if (update_held_) return;
    // A clear (at start, after a change of size, back from a stop) and the notice are ncurses'
    // work; everything else the renderer sends itself.
    if (clear_due_) {
        clear_due_ = false;
        output_.send(renderer_.hand_over());
        if (too_small_) renderer_.draw_too_small(COLS, LINES);
        ncurses_update();
        renderer_.invalidate();
    }
    if (!too_small_) output_.send(renderer_.draw(LINES));
}

void Terminal::redraw() {
    if (!in_program_mode_) return;
    clearok(curscr, TRUE);
    werase(stdscr);
    clear_due_ = true;
    flush();
}

void Terminal::flush_coalesced() {
    if (!in_program_mode_) return;
    if (monotonic_seconds() - last_flush_ < FLUSH_INTERVAL_SECONDS) {
        flush_held_ = true;
        return;
    }
    flush();
}

double Terminal::flush_due_in() const {
    if (!in_program_mode_ || !flush_held_) return -1.0;
    const double due = last_flush_ + HELD_UPDATE_WAKE_SECONDS - monotonic_seconds();
    return due > 0 ? due : 0;
}

void Terminal::stop() {
    stop(Leaving::drained);
}

void Terminal::exit_key() {
    end_raised_ = true;
    throw TerminalEnd{EndCause::exit_key, EXIT_SUCCESS, false};
}

void Terminal::ring_bell() {
    if (in_program_mode_) output_.send("\a");
}

void Terminal::handle_signals() {
    // The terminal is given back first; what the program still does cannot hold it.
    if (const int signal_number = signals_end_requested(); signal_number != 0 && !end_raised_)
        raise_end(signal_number, false);
    // Out of program mode the flags wait, and the arrival stands, for as long as it lasts.
    if (!in_program_mode_) return;
    signals_clear_arrival();
    if (signals_take_suspend()) suspend();
    if (signals_take_resize()) resized();
}

void Terminal::resized() {
    if (!in_program_mode_) return;
    take_size();
    flush();
}

void Terminal::catch_up() {
    output_.write();
    if (update_held_ && !output_.congested()) flush();
}

void Terminal::lost() {
    raise_end(SIGHUP, true);
}

} // namespace telvyra
