// The program's terminal: program mode, the screen model brought out to the terminal, its
// output queue, its keys, sizes, stops, and the end of the run by signal or hang-up.
#pragma once
#include <cstdint>
#include <memory>

#include "terminal/renderer.h"
#include "terminal/terminal_output.h"

namespace telvyra {

class TerminalMode; // terminal_mode.h: the system's terminal header stays in this room

enum class TerminalStart {
    started,
    not_a_terminal, // standard input is no terminal
    unusable,       // unknown to terminfo, unable to move the cursor, or its output not opened
};

class Terminal {
  public:
    Terminal();
    // Gives the terminal back if the program has not.
    ~Terminal();
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // Enters program mode (raw keys, no echo, hidden terminal cursor) and installs the
    // handlers that restore the terminal on every signal that would end the program and on
    // crashes, step aside on SIGTSTP and redraw on resize. From then on a signal that asks the
    // program to end, or the terminal's hang-up, gives the terminal back and raises a
    // TerminalEnd (terminal_end.h) in the wait that saw it. A terminal that cannot show the
    // screen is told on standard error, and left as it was.
    TerminalStart start();
    // Brings the terminal up to date with the screen model now, unless the terminal is still
    // taking earlier output: then as soon as it has.
    void flush();
    // Clears the terminal and draws the whole screen model again, now: for a terminal that
    // another program wrote over.
    void redraw();
    // Brings it up to date unless that was done less than about 1/30 s ago; then the update is
    // held back for a later call.
    void flush_coalesced();
    // Seconds a wait may last with an update held back by flush_coalesced() (0 when it is
    // overdue); negative when none is held back.
    double flush_due_in() const;
    // Restores the terminal exactly as it was at start, giving it a moment to take what is
    // still queued. Safe to call more than once.
    void stop();
    bool started() const { return in_program_mode_; }
    // The terminal is smaller than the part of the screen it must show (80 x 24): it shows a
    // notice instead, and keys other than CTRL-X are dropped.
    bool too_small() const { return in_program_mode_ && too_small_; }
    // CTRL-X where the screen cannot be seen, for a blocking key read: raises the end with
    // status 0 (TerminalEnd); the program gives the terminal back.
    [[noreturn]] void exit_key();
    // Rings the terminal's bell, once the screen is up.
    void ring_bell();

    // Keys, decoded by ncurses into the PC's 16-bit key codes. While the terminal is too small
    // to show the screen, every key but CTRL-X is dropped.
    bool key_waiting();
    uint16_t read_key(); // 0 when none waits
    // The terminal has input: the next key_waiting() asks ncurses. Until then it does not,
    // which spares a system call in every pass of the wait loop.
    void note_input() { input_may_wait_ = true; }
    // A key has been taken from ncurses and not yet read: until it is, the terminal's further
    // input is of no use, and it waits in the terminal's own queue.
    bool key_in_hand() const { return waiting_key_ != 0; }
    // From now on CTRL-L is the terminal's own key: it redraws the whole screen from the
    // screen model (after another program wrote over it) and never reaches the program.
    // Before, at the title, it is a key like any other.
    void take_redraw_key() { redraw_key_taken_ = true; }

    // For the terminal's waits. Acts on what the signal handlers flagged: restores the
    // terminal at once and raises the end for a signal that asks so, steps aside and stops for
    // SIGTSTP, redraws after SIGWINCH.
    void handle_signals();
    // The terminal can take output: it gets what waits, and an update held back meanwhile.
    void catch_up();
    // The terminal itself has gone (hang-up on its input): raises the end as SIGHUP does.
    [[noreturn]] void lost();
    // The output not yet taken: the descriptor to wait on, and whether any waits.
    int output_descriptor() const { return output_.descriptor(); }
    bool output_pending() const { return output_.pending(); }

  private:
    // ncurses' screen and the pad keys come through (terminal_curses.h), apart so that the
    // rooms above need not include ncurses' header.
    struct Curses;

    enum class Leaving {
        drained, // the terminal gets everything queued, within a moment
        at_once, // a signal: nothing waits for the terminal, the screen's updates are dropped
    };

    void prepare_reset();
    void ncurses_update();
    void leave_program_mode(Leaving how);
    void stop(Leaving how);
    [[noreturn]] void raise_end(int signal_number, bool hang_up);
    void take_size();
    void resized();
    void suspend();
    bool take_terminal_key();

    std::unique_ptr<TerminalMode> mode_;
    TerminalOutput output_;
    Renderer renderer_;
    std::unique_ptr<Curses> curses_;
    bool entered_ = false;              // program mode is entered once per run
    bool in_program_mode_ = false;
    bool too_small_ = false;
    bool update_held_ = false; // an update waits until the terminal has taken earlier output
    bool clear_due_ = false;   // the next update starts by having ncurses clear the terminal
    double last_flush_ = -1.0;
    bool flush_held_ = false; // flush_coalesced() came too soon after the last update
    bool end_raised_ = false; // the end of the run is raised once; the program is ending it
    // A key taken from ncurses by key_waiting() and not yet read.
    uint16_t waiting_key_ = 0;
    bool redraw_key_taken_ = false;
    // ncurses may hold input: at start, after poll() saw some, and after each key it delivered
    // (a burst of keys stays queued inside ncurses, out of poll()'s sight).
    bool input_may_wait_ = true;
    // The capabilities that undo program mode, in the order endwin() sends them, for where
    // ncurses cannot be called or does not write. The first byte cancels an escape sequence
    // that may have been cut short.
    char reset_sequence_[256] = "";
};

} // namespace telvyra
