// Opening, writing and opening again of an appending file, and the telling of its troubles.
#include "host/append_file.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "host/clock.h"

namespace telvyra {

namespace {

constexpr int OPEN_FLAGS = O_WRONLY | O_APPEND | O_CREAT | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
constexpr mode_t CREATE_MODE = 0644; // less the umask

// The usual rule for a shared directory (sticky, as /tmp is): a symbolic link in it is followed
// only when it belongs to us or to the directory's owner, so nobody can plant a link there that
// turns our record into a write to one of our own files.
bool may_follow_link(const std::string& path, std::string& refusal) {
    struct stat link {};
    if (lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return true;
    const std::size_t slash = path.find_last_of('/');
    const std::string directory = slash == std::string::npos ? "."
                                  : slash == 0               ? "/"
                                                             : path.substr(0, slash);
    struct stat dir {};
    if (stat(directory.c_str(), &dir) != 0) return true;
    if ((dir.st_mode & S_ISVTX) == 0) return true;
    if (link.st_uid == geteuid() || link.st_uid == dir.st_uid) return true;
    refusal = "symbolic link in a shared directory, not followed";
    return false;
}

// A write to a FIFO or pipe whose reader has gone raises SIGPIPE, whose default ends the program;
// it is held back around the write and taken if this write raised it.
class PipeSignalHeld {
  public:
    PipeSignalHeld() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        was_pending_ = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
    }
    ~PipeSignalHeld() {
        if (raised_ && !was_pending_) {
            const timespec none{};
            sigtimedwait(&pipe_, nullptr, &none);
        }
        pthread_sigmask(SIG_SETMASK, &old_, nullptr);
    }
    void raised() { raised_ = true; }

  private:
    sigset_t pipe_{}, old_{};
    bool was_pending_ = false, raised_ = false;
};

} // namespace

AppendFile::AppendFile(std::string path, double retry_seconds)
    : path_(std::move(path)), retry_seconds_(retry_seconds) {
    open_file(monotonic_seconds());
}

AppendFile::AppendFile(std::string name, int borrowed_fd)
    : path_(std::move(name)), borrowed_(true), retry_seconds_(0), fd_(borrowed_fd) {
    struct stat st {};
    if (fstat(fd_, &st) == 0) {
        regular_ = S_ISREG(st.st_mode);
        holds_nothing_ = !regular_ || st.st_size == 0;
    }
}

std::unique_ptr<AppendFile> AppendFile::descriptor(int fd, std::string name) {
    const int copy = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    std::unique_ptr<AppendFile> file(new AppendFile(std::move(name), copy));
    if (copy < 0) file->note_problem(std::strerror(errno));
    return file;
}

AppendFile::~AppendFile() {
    close_file();
}

void AppendFile::close_file() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

void AppendFile::open_file(double now) {
    next_open_ = now + retry_seconds_;
    next_look_ = now + retry_seconds_;
    fd_ = open(path_.c_str(), OPEN_FLAGS | O_NOFOLLOW, CREATE_MODE);
    int error = errno;
    // A link gives ELOOP here; the kernel may itself have refused a planted one (EACCES).
    std::string refusal;
    if (fd_ < 0 && (error == ELOOP || error == EACCES) && may_follow_link(path_, refusal) &&
        error == ELOOP) {
        fd_ = open(path_.c_str(), OPEN_FLAGS, CREATE_MODE);
        error = errno;
    }
    if (fd_ < 0) {
        if (!refusal.empty())
            note_problem(refusal);
        else if (error == ENXIO)
            note_problem("no reader, lines lost"); // a FIFO nobody has open for reading
        else
            note_problem(std::strerror(error));
        return;
    }
    struct stat st {};
    fstat(fd_, &st);
    regular_ = S_ISREG(st.st_mode);
    holds_nothing_ = !regular_ || st.st_size == 0;
    device_ = st.st_dev;
    inode_ = st.st_ino;
    unwritten_.clear(); // a line cut short belongs to the file that was left
}

// A regular file removed or renamed (as a log rotation does) is followed by a new one under
// its name, looked for about once a second.
bool AppendFile::replaced_under_us() {
    struct stat now_there {};
    if (stat(path_.c_str(), &now_there) != 0) return true;
    return now_there.st_dev != device_ || now_there.st_ino != inode_;
}

AppendFile::Written AppendFile::write_out(std::string_view bytes, std::size_t& written) {
    written = 0;
    if (borrowed_) {
        // Its flags are shared, so it stays blocking: written only when it can take a line now.
        pollfd p{fd_, POLLOUT, 0};
        if (poll(&p, 1, 0) != 1) return Written::busy;
        if ((p.revents & (POLLERR | POLLHUP)) != 0) return Written::reader_gone;
    }
    // Only a FIFO, a pipe or a socket can raise SIGPIPE; a regular file is written as it is.
    std::optional<PipeSignalHeld> held;
    if (!regular_) held.emplace();
    while (written < bytes.size()) {
        const ssize_t n = write(fd_, bytes.data() + written, bytes.size() - written);
        if (n > 0) {
            written += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        error_ = n < 0 ? errno : ENOSPC;
        if (error_ == EPIPE) {
            if (held) held->raised();
            return Written::reader_gone;
        }
        return error_ == EAGAIN || error_ == EWOULDBLOCK ? Written::busy : Written::failed;
    }
    return Written::all;
}

bool AppendFile::append(std::string_view line, std::string_view heading) {
    const double now = borrowed_ ? 0.0 : monotonic_seconds();
    if (!borrowed_ && fd_ >= 0 && regular_ && now >= next_look_) {
        next_look_ = now + retry_seconds_;
        if (replaced_under_us()) {
            close_file();
            note_problem("removed, begun anew");
            open_file(now);
        }
    }
    if (fd_ < 0 && !borrowed_ && now >= next_open_) open_file(now);
    if (fd_ < 0) return false;

    // A line cut short is finished ahead of the next, so the record stays in whole lines.
    std::string bytes;
    bytes.swap(unwritten_);
    const std::size_t rest = bytes.size();
    if (holds_nothing_) bytes += heading;
    bytes += line;
    std::size_t written = 0;
    const Written result = write_out(bytes, written);
    if (written > 0) holds_nothing_ = false;
    if (result == Written::all) return true;
    if (result != Written::reader_gone) {
        if (written > rest)
            unwritten_ = bytes.substr(written); // this line was begun: its rest goes next
        else
            unwritten_ = bytes.substr(written, rest - written); // this line is lost
    }
    switch (result) {
    case Written::busy:
        note_problem("reader not keeping up, lines lost");
        break;
    case Written::reader_gone:
        // The reader that would have read the rest has gone; a new one may already be there.
        note_problem("reader went away, lines lost");
        if (!borrowed_) {
            close_file();
            next_open_ = now;
        }
        break;
    case Written::failed:
        note_problem(std::string(std::strerror(error_)) + ", lines lost");
        break;
    case Written::all:
        break;
    }
    return false;
}

// Each trouble is told once as it begins, not at every line it costs.
void AppendFile::note_problem(const std::string& reason) {
    const std::string told = path_ + ": " + reason;
    if (told == last_told_) return;
    last_told_ = told;
    untold_ = told;
}

std::string AppendFile::take_problem() {
    std::string told;
    told.swap(untold_);
    return told;
}

} // namespace telvyra
