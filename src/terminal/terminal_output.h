// Everything the program writes to its terminal goes through this queue: the renderer's updates
// directly, ncurses' own output (start, clears, the end) through a pipe of ours that the queue
// takes it from. The queue hands it all to the terminal, in order, with writes that never
// block. A terminal that stops reading holds up only its own output: the program runs on, and
// nothing queued is dropped while the program runs, so the renderer's picture of the terminal
// stays true and the next update after the terminal reads again brings it up to date.
#pragma once
#include <cstddef>
#include <cstdio>
#include <string>

namespace telvyra {

class TerminalOutput {
  public:
    TerminalOutput() = default;
    ~TerminalOutput() { close(); }
    TerminalOutput(const TerminalOutput&) = delete;
    TerminalOutput& operator=(const TerminalOutput&) = delete;

    // Opens the pipe and a descriptor of the terminal's own that can be written without
    // blocking (standard output, opened anew); returns the stream for ncurses, nullptr on
    // failure.
    std::FILE* open();
    // Takes what ncurses has written into the queue and hands the terminal what it takes now.
    void take();
    // Queues the renderer's bytes and hands the terminal what it takes now.
    void send(const std::string& bytes);
    // Hands the terminal what it takes now: for a wait that saw it ready to write.
    void write();
    // The terminal lags behind by more than an update's worth: make no new update.
    bool congested() const;
    // The descriptor to wait on for writing, and whether anything waits to be written.
    int descriptor() const { return terminal_; }
    bool pending() const { return waiting() > 0; }
    // Drops everything not yet written: the program ends at once.
    void discard();
    // Writes what is queued, waiting up to `seconds` for a terminal that takes it slowly.
    void finish(double seconds);
    // When standard output is not the terminal the keys come from (telvyra | head), the screen
    // may still have reached that terminal through the reader: the sequences that undo program
    // mode go to it as well, if it takes them at once.
    void reset_input_terminal(const char* reset) const;
    void close();

  private:
    std::size_t waiting() const { return bytes_.size() - sent_; }
    void take_from_curses();

    int from_curses_ = -1;               // the pipe's reading end, non-blocking
    std::FILE* curses_stream_ = nullptr; // its writing end, for ncurses
    int terminal_ = -1;                  // standard output, non-blocking where it could be made so
    bool own_terminal_ = false;          // opened here, so closed here
    bool gone_ = false;                  // it takes nothing any more (hung up, its reader gone)
    std::string bytes_;                  // what the terminal has not yet taken, from `sent_` on
    std::size_t sent_ = 0;
};

} // namespace telvyra
