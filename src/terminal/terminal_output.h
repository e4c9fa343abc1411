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

// Opens the pipe and a descriptor of the terminal's own that can be written without blocking
// (standard output, opened anew); returns the stream for ncurses, nullptr on failure.
std::FILE* terminal_output_open();
// Takes what ncurses has written into the queue and hands the terminal what it takes now.
void terminal_output_take();
// Queues the renderer's bytes and hands the terminal what it takes now.
void terminal_output_send(const std::string& bytes);
// Hands the terminal what it takes now: for a wait that saw it ready to write.
void terminal_output_write();
// The terminal lags behind by more than an update's worth: make no new update.
bool terminal_output_congested();
// The descriptor to wait on for writing, and whether anything waits to be written.
int terminal_output_descriptor();
bool terminal_output_pending();
// Drops everything not yet written: the program ends at once.
void terminal_output_discard();
// Writes what is queued, waiting up to `seconds` for a terminal that takes it slowly.
void terminal_output_finish(double seconds);
// When standard output is not the terminal the keys come from (telvyra | head), the screen may
// still have reached that terminal through the reader: the sequences that undo program mode go
// to it as well, if it takes them at once.
void terminal_output_reset_input_terminal(const char* reset);
void terminal_output_close();
// For the crash handler: writes bytes straight to the terminal, without blocking, if they fit.
// Async-signal-safe.
void terminal_output_write_now(const char* bytes, std::size_t length);

} // namespace telvyra
