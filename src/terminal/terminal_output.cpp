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

} // namespace

// A read that comes back short has emptied the pipe: ncurses writes into it only from this
// thread, so there is no need to ask again and be told EAGAIN.
void TerminalOutput::take_from_curses() {
    char chunk[16384];
    ssize_t n = 0;
    do {
        n = read(from_curses_, chunk, sizeof chunk);
        if (n > 0 && !gone_) bytes_.append(chunk, static_cast<std::size_t>(n));
    } while (n == static_cast<ssize_t>(sizeof chunk) || (n < 0 && errno == EINTR));
}

std::FILE* TerminalOutput::open() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return nullptr;
    fcntl(ends[0], F_SETFL, O_NONBLOCK);
    // ncurses' own writes block: one update must fit in the pipe whole, and a big pipe leaves
    // room to spare (a whole screen in every colour is under 40 KiB).
    fcntl(ends[1], F_SETPIPE_SZ, 1 << 20);
    curses_stream_ = fdopen(ends[1], "w");
    if (curses_stream_ == nullptr) {
        ::close(ends[0]);
        ::close(ends[1]);
        return nullptr;
    }
    setvbuf(curses_stream_, nullptr, _IONBF, 0);
    from_curses_ = ends[0];
    terminal_ = terminal_descriptor(own_terminal_);
    return curses_stream_;
}

void TerminalOutput::take() {
    if (from_curses_ < 0) return;
    take_from_curses();
    write();
}

void TerminalOutput::send(const std::string& bytes) {
    if (bytes.empty()) return;
    if (!gone_) bytes_ += bytes;
    write();
}

void TerminalOutput::write() {
    while (waiting() > 0) {
        const ssize_t n = ::write(terminal_, bytes_.data() + sent_, waiting());
        if (n > 0) {
            sent_ += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            break;
        } else {
            gone_ = true;
            break;
        }
    }
    if (gone_ || waiting() == 0) {
        bytes_.clear();
        sent_ = 0;
    } else if (sent_ >= bytes_.size() / 2) {
        bytes_.erase(0, sent_);
        sent_ = 0;
    }
}

bool TerminalOutput::congested() const {
    return waiting() > CONGESTED_BYTES;
}

void TerminalOutput::discard() {
    if (from_curses_ >= 0) take_from_curses();
    const bool cut_short = sent_ > 0 && waiting() > 0;
    bytes_.clear();
    sent_ = 0;
    if (cut_short) bytes_.push_back(CANCEL);
}

void TerminalOutput::finish(double seconds) {
    const double end = monotonic_seconds() + seconds;
    for (;;) {
        take();
        const double left = end - monotonic_seconds();
        if (waiting() == 0 || left <= 0) return;
        pollfd ready{terminal_, POLLOUT, 0};
        if (poll(&ready, 1, static_cast<int>(std::ceil(left * 1000.0))) < 0 && errno != EINTR)
            return;
        if ((ready.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) return;
    }
}

void TerminalOutput::reset_input_terminal(const char* reset) const {
    if (isatty(terminal_) || !isatty(STDIN_FILENO)) return;
    const int terminal = ::open("/proc/self/fd/0", O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (terminal < 0) return;
    [[maybe_unused]] const ssize_t n = ::write(terminal, reset, std::strlen(reset));
    ::close(terminal);
}

void TerminalOutput::close() {
    if (curses_stream_ != nullptr) std::fclose(curses_stream_);
    if (from_curses_ >= 0) ::close(from_curses_);
    if (own_terminal_) ::close(terminal_);
    curses_stream_ = nullptr;
    from_curses_ = terminal_ = -1;
    own_terminal_ = gone_ = false;
    bytes_.clear();
    sent_ = 0;
}

} // namespace telvyra
