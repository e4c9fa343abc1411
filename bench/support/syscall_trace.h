// The program's system calls over a window, from strace attached to it: how many of each, and
// whether the terminal was written to between a reply's arrival on the line and the next
// command's first byte. Under strace the program runs slower, so only counts come from here,
// never times.
#pragma once
#include <sys/types.h>

#include <map>
#include <string>

namespace bench {

struct SyscallCounts {
    bool traced = false;       // strace could be run and attached
    double start = 0, end = 0; // CLOCK_MONOTONIC, around the traced window
    long total = 0;
    std::map<std::string, long> by_name;  // "write line", "read pipe", "poll"...
    long line_reads = 0, line_writes = 0; // on the serial line's device, with data
    long terminal_writes = 0;             // every other write: ncurses' pipe, the terminal
    long replies = 0;                     // line reads followed by a line write
    long replies_with_flush = 0;          // ... with a terminal write in between
};

// Traces the process `pid` for `seconds`; `device` is the path of its serial line, or a link to it.
SyscallCounts trace_syscalls(pid_t pid, const std::string& device, double seconds);

} // namespace bench
