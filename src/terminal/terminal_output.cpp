// The output queue between the program and its terminal, and its writes that never block.
#include "terminal/terminal_output.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>

#include "host/clock.h"

namespace telvyra {

namespace {

// A terminal that lags behind by more than this is not reading: the screen's updates wait.
// Far above what a steady screen sends in a second (the spinner and the clock).
constexpr std::size_t CONGESTED_BYTES = 4096;
// Cancels an escape sequence that a dropped queue may have cut short; outside one, the
// terminal ignores it.
constexpr char CANCEL = 0x18;

struct OutputQueue {
    int from_curses = -1;               // the pipe's reading end, non-blocking
    std::FILE* curses_stream = nullptr; // its writing end, for ncurses
    int terminal = -1;                  // standard output, non-blocking where it could be made so
    bool own_terminal = false;          // opened here, so closed here
    bool gone = false;                  // it takes nothing any more (hung up, its reader gone)
    std::string bytes;                  // what the terminal has not yet taken, from `sent` on
    std::size_t sent = 0;
};

OutputQueue queue;

// A description of standard output of our own, non-blocking: setting that on the shared one
// would change it for the shell too. A regular file never blocks and keeps its own offset.
int terminal_descriptor(bool& own) {
    own = false;
    struct stat what {};
    if (fstat(STDOUT_FILENO, &what) != 0 || S_ISREG(what.st_mode)) return STDOUT_FILENO;
    constexpr int FLAGS = O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
    int fd = open("/proc/self/fd/1", FLAGS);
    if (fd < 0 && isatty(STDOUT_FILENO)) fd = open(ttyname(STDOUT_FILENO), FLAGS);
    if (fd < 0) return STDOUT_FILENO; // then writes wait for the terminal, as they must
    own = true;
    return fd;
}

std::size_t waiting() {
    return queue.bytes.size() - queue.sent;
}

// A read that comes back short has emptied the pipe: ncurses writes into it only from this
// thread, so there is no need to ask again and be told EAGAIN.
void take_from_curses() {
    char chunk[16384];
    ssize_t n = 0;
    do {
        n = read(queue.from_curses, chunk, sizeof chunk);
        if (n > 0 && !queue.gone) queue.bytes.append(chunk, static_cast<std::size_t>(n));
    } while (n == static_cast<ssize_t>(sizeof chunk) || (n < 0 && errno == EINTR));
}

} // namespace

std::FILE* terminal_output_open() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return nullptr;
    fcntl(ends[0], F_SETFL, O_NONBLOCK);
    // ncurses' own writes block: one update must fit in the pipe whole, and a big pipe leaves
    // room to spare (a whole screen in every colour is under 40 KiB).
    fcntl(ends[1], F_SETPIPE_SZ, 1 << 20);
    queue.curses_stream = fdopen(ends[1], "w");
    if (queue.curses_stream == nullptr) {
        close(ends[0]);
        close(ends[1]);
        return nullptr;
    }
    setvbuf(queue.curses_stream, nullptr, _IONBF, 0);
    queue.from_curses = ends[0];
    queue.terminal = terminal_descriptor(queue.own_terminal);
    return queue.curses_stream;
}

void terminal_output_take() {
    if (queue.from_curses < 0) return;
    take_from_curses();
    terminal_output_write();
}

void terminal_output_send(const std::string& bytes) {
    if (bytes.empty()) return;
    if (!queue.gone) queue.bytes += bytes;
    terminal_output_write();
}

void terminal_output_write() {
    while (waiting() > 0) {
        const ssize_t n = write(queue.terminal, queue.bytes.data() + queue.sent, waiting());
        if (n > 0) {
            queue.sent += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            break;
        } else {
            queue.gone = true;
            break;
        }
    }
    if (queue.gone || waiting() == 0) {
        queue.bytes.clear();
        queue.sent = 0;
    } else if (queue.sent >= queue.bytes.size() / 2) {
        queue.bytes.erase(0, queue.sent);
        queue.sent = 0;
    }
}

bool terminal_output_congested() {
    return waiting() > CONGESTED_BYTES;
}

int terminal_output_descriptor() {
    return queue.terminal;
}

bool terminal_output_pending() {
    return waiting() > 0;
}

void terminal_output_discard() {
    if (queue.from_curses >= 0) take_from_curses();
    const bool cut_short = queue.sent > 0 && waiting() > 0;
    queue.bytes.clear();
    queue.sent = 0;
    if (cut_short) queue.bytes.push_back(CANCEL);
}

void terminal_output_finish(double seconds) {
    const double end = monotonic_seconds() + seconds;
    for (;;) {
        terminal_output_take();
        const double left = end - monotonic_seconds();
        if (waiting() == 0 || left <= 0) return;
        pollfd ready{queue.terminal, POLLOUT, 0};
        if (poll(&ready, 1, static_cast<int>(std::ceil(left * 1000.0))) < 0 && errno != EINTR)
            return;
        if ((ready.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) return;
    }
}

void terminal_output_reset_input_terminal(const char* reset) {
    if (isatty(queue.terminal) || !isatty(STDIN_FILENO)) return;
    const int terminal = open("/proc/self/fd/0", O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (terminal < 0) return;
    [[maybe_unused]] const ssize_t n = write(terminal, reset, std::strlen(reset));
    close(terminal);
}

void terminal_output_close() {
    if (queue.curses_stream != nullptr) std::fclose(queue.curses_stream);
    if (queue.from_curses >= 0) close(queue.from_curses);
    if (queue.own_terminal) close(queue.terminal);
    queue = OutputQueue{};
}

void terminal_output_write_now(const char* bytes, std::size_t length) {
    if (queue.terminal < 0) return;
    [[maybe_unused]] const ssize_t n = write(queue.terminal, bytes, length);
}

} // namespace telvyra
