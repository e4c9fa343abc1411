// The Unix stream socket's files, credentials and connections.
#include "host/unix_socket_server.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/clock.h"

namespace telvyra {

namespace {

// What one pass reads of a connection and accepts of new ones: a flood takes its turn.
constexpr std::size_t READ_BYTES_PER_PASS = 8 * 1024;
// The connections beyond these stay in the kernel's queue and keep the socket readable, so the
// next pass goes on with them.
constexpr int ACCEPTS_PER_PASS = 16;
constexpr int BACKLOG = 16;
// Out of descriptors, a waiting connection keeps the socket readable: it waits this long.
constexpr double ACCEPT_PAUSE_SECONDS = 1.0;

std::string error_text(int error) {
    return std::strerror(error);
}

// False for an empty path, or one that leaves no byte for the closing NUL, which the zeroed
// structure supplies.
bool address_of(const std::string& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size());
    return true;
}

// Whether a program accepts on the socket file: a refused connection means none does.
enum class Served { nobody, someone, unknown };
Served served(const sockaddr_un& address, int& error) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = errno;
        return Served::unknown;
    }
    const int result = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    // Kept before close(), which may set errno itself.
    error = errno;
    close(fd);
    if (result == 0 || error == EAGAIN) return Served::someone;
    return error == ECONNREFUSED ? Served::nobody : Served::unknown;
}

// Whether the user's groups include the group (its primary group or the member lists).
bool in_group(uid_t uid, gid_t group) {
    // The strings of entry lie in buffer, so buffer has to live as long as pw_name is used. A user
    // who cannot be looked up counts as no member.
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr)
        return false;
    if (entry.pw_gid == group) return true;
    int count = 64;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    // When the array is too small, the call returns -1 and leaves the size needed in count, so one
    // more try with that size follows. Afterwards count is the number of groups found, which may
    // be less than 64.
    if (getgrouplist(entry.pw_name, entry.pw_gid, groups.data(), &count) < 0) {
        groups.resize(static_cast<std::size_t>(count));
        if (getgrouplist(entry.pw_name, entry.pw_gid, groups.data(), &count) < 0) return false;
    }
    for (int i = 0; i < count; ++i)
        if (groups[static_cast<std::size_t>(i)] == group) return true;
    return false;
}

// One short line and the connection closed; a fresh socket's buffer takes the line at once.
void turn_away(int fd, const std::string& line) {
    // MSG_NOSIGNAL turns a peer already gone into an error instead of a SIGPIPE that would end the
    // program. The result does not matter, as the connection closes either way.
    [[maybe_unused]] const ssize_t put =
        send(fd, line.data(), line.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    close(fd);
}

} // namespace

// One accepted connection, in the loop from its construction until shut(). Closing only sets fd_
// to -1 and marks the server; the object and its handler live on until the server's sweep, so a
// handler may close its own connection from inside a callback. Whatever runs after a callback or a
// write therefore looks at fd_ again.
class UnixSocketServer::Connection final : public StreamConnection, public PollClient {
  public:
    Connection(UnixSocketServer& server, int fd) : server_(server), fd_(fd) {
        server_.loop().add(*this);
    }
    ~Connection() override {
        if (fd_ >= 0) shut();
    }
    void attach(std::unique_ptr<StreamHandler> handler) { handler_ = std::move(handler); }
    bool open() const { return fd_ >= 0; }

    // Writes at once as much as the socket takes; the rest waits for the loop to report it
    // writable. A write error closes the connection inside this call, and bytes sent after closing
    // are dropped.
    void send(std::string_view bytes) override {
        if (fd_ < 0) return;
        out_.append(bytes);
        write_out();
    }
    std::size_t unsent() const override { return out_.size() - written_; }
    void close() override {
        if (fd_ >= 0) shut();
    }
    void close_when_sent() override {
        closing_ = true;
        if (fd_ >= 0 && unsent() == 0) shut();
    }

    int poll_descriptor() const override { return fd_; }
    Readiness poll_wanted() const override {
        // After the end of input a socket stays readable for good, so asking for it again would
        // wake the loop on every pass.
        Readiness wanted = input_ended_ ? Readiness::none : Readiness::readable;
        if (unsent() > 0) wanted = wanted | Readiness::writable;
        return wanted;
    }
    void poll_ready(Readiness reported) override {
        if (fd_ >= 0 && has(reported, Readiness::writable)) write_out();
        // Broken leads to a read too, since bytes sent before the peer hung up may still wait.
        // With 20000 of them, full reads take 8192, 8192 and 3616 in three passes; the fourth gets
        // 0, sets input_ended_ and lets the line below close the connection.
        if (fd_ >= 0 && !input_ended_ &&
            (has(reported, Readiness::readable) || has(reported, Readiness::broken)))
            read_in();
        // A peer gone both ways: nothing more to read and no one to write to.
        if (fd_ >= 0 && has(reported, Readiness::broken) && input_ended_) shut();
    }

  private:
    void read_in() {
        char buffer[READ_BYTES_PER_PASS];
        const ssize_t got = recv(fd_, buffer, sizeof buffer, 0);
        if (got > 0) {
            if (handler_)
                handler_->received(std::string_view(buffer, static_cast<std::size_t>(got)));
            return;
        }
        if (got == 0) {
            input_ended_ = true;
            if (handler_) handler_->input_ended();
            return;
        }
        // A read that found nothing or was interrupted is left to a later pass; other errors end
        // the connection.
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) shut();
    }

    void write_out() {
        while (fd_ >= 0 && unsent() > 0) {
            const ssize_t put = ::send(fd_, out_.data() + written_, unsent(), MSG_NOSIGNAL);
            if (put < 0) {
                if (errno == EINTR) continue;
                if (errno != EAGAIN && errno != EWOULDBLOCK) shut();
                return;
            }
            written_ += static_cast<std::size_t>(put);
        }
        // What went out is let go once it is most of what is held.
        if (written_ == out_.size()) {
            out_.clear();
            written_ = 0;
        } else if (written_ > out_.size() / 2) {
            // With 10000 bytes held, 4000 written stay in place, while 6000 are cut off and the
            // other 4000 moved to the front. This spares moving the rest after each small write.
            out_.erase(0, written_);
            written_ = 0;
        }
        // Completes a close_when_sent() that found bytes still unsent.
        if (closing_ && fd_ >= 0 && unsent() == 0) shut();
    }

    // Needs an open fd_, which the callers check. The connection leaves the loop before its
    // descriptor is closed, as the system may give the same number to the next file opened.
    // handler_ is left alone because one of its calls may be running.
    void shut() {
        server_.loop().remove(*this);
        ::close(fd_);
        fd_ = -1;
        out_.clear();
        written_ = 0;
        server_.closed();
    }

    UnixSocketServer& server_;
    int fd_;
    std::unique_ptr<StreamHandler> handler_;
    std::string out_;
    std::size_t written_ = 0;
    bool input_ended_ = false;
    bool closing_ = false;
};

UnixSocketServer::UnixSocketServer(StreamAcceptor& acceptor, PollClients& loop)
    : acceptor_(acceptor), loop_(loop) {}

UnixSocketServer::~UnixSocketServer() {
    // The handlers go first, while their connections still stand.
    for (auto& connection : connections_)
        connection->attach(nullptr);
    // Connections still open call loop() and closed() on this server as they are destroyed, so
    // that happens here, while its members still stand.
    connections_.clear();
    if (fd_ < 0) return;
    loop_.remove(*this);
    close(fd_);
    struct stat now {};
    // The device and inode noted after bind() tell whether the path still names the socket made
    // here; a file that has since taken its place is left.
    if (lstat(options_.path.c_str(), &now) == 0 && S_ISSOCK(now.st_mode) && now.st_dev == device_ &&
        now.st_ino == inode_)
        unlink(options_.path.c_str());
}

// Takes the path in steps: check it, look up the group, clear a dead socket away, bind, set the
// group, listen, and join the loop last. Call it only while not listening, since fd_ is
// overwritten.
ListenResult UnixSocketServer::listen(const UnixServerOptions& options, std::string& reason) {
    options_ = options;
    const std::string& path = options.path;
    sockaddr_un address{};
    if (!address_of(path, address)) {
        reason = path.empty() ? "no path given" : "the path is too long for a socket";
        return ListenResult::failed;
    }
    // Looked up before the path is touched, so an unknown group leaves an existing file as it was.
    if (!options.group.empty()) {
        group* found = getgrnam(options.group.c_str());
        if (found == nullptr) {
            reason = "no group '" + options.group + "'";
            return ListenResult::failed;
        }
        group_id_ = found->gr_gid;
        has_group_ = true;
    }
    struct stat existing {};
    // lstat() sees a symbolic link itself, so a link is refused and not followed to its target.
    if (lstat(path.c_str(), &existing) == 0) {
        if (!S_ISSOCK(existing.st_mode)) {
            reason = S_ISLNK(existing.st_mode) ? "it is a symbolic link, not a socket"
                                               : "it exists and is not a socket";
            return ListenResult::not_a_socket;
        }
        int error = 0;
        switch (served(address, error)) {
        case Served::someone:
            reason = "another program is serving on it";
            return ListenResult::in_use;
        case Served::unknown:
            reason = error_text(error);
            return ListenResult::failed;
        case Served::nobody:
            // A socket left behind by a program that ended.
            if (unlink(path.c_str()) != 0 && errno != ENOENT) {
                reason = error_text(errno);
                return ListenResult::failed;
            }
            break;
        }
    } else if (errno != ENOENT) {
        reason = error_text(errno);
        return ListenResult::failed;
    }

    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        reason = error_text(errno);
        return ListenResult::failed;
    }
    // The file is made with its final mode: no moment when others may connect.
    const mode_t mode = has_group_ ? 0660 : 0600;
    // bind() creates the file with 0777 less the umask: 0660 needs a umask of 0117, and 0600 one
    // of 0177. The umask belongs to the whole process, so it is put back right after.
    const mode_t previous = umask(static_cast<mode_t>(0777 & ~mode));
    const int bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    const int bind_error = errno;
    umask(previous);
    if (bound != 0) {
        reason = error_text(bind_error);
        close(fd);
        return ListenResult::failed;
    }
    struct stat made {};
    lstat(path.c_str(), &made);
    device_ = made.st_dev;
    inode_ = made.st_ino;
    fd_ = fd;
    // The group before listening, and on the path's own entry: nothing connects meanwhile, and
    // a name swapped for a link in the meantime changes only the link.
    if ((has_group_ && lchown(path.c_str(), static_cast<uid_t>(-1), group_id_) != 0) ||
        ::listen(fd, BACKLOG) != 0) {
        // Read before close() and unlink() can change errno.
        reason = error_text(errno);
        close(fd);
        // Tells the destructor that there is no loop entry to remove and no file to unlink.
        fd_ = -1;
        unlink(path.c_str());
        return ListenResult::failed;
    }
    loop_.add(*this);
    return ListenResult::listening;
}

// Connections closed but not yet swept are left out, so their places are free at once.
int UnixSocketServer::clients() const {
    int open = 0;
    for (const auto& connection : connections_)
        if (connection->open()) ++open;
    return open;
}

// The kernel supplies the peer's user as of its connect(). If it cannot be read, the peer is
// turned away. Group membership comes from the system's user and group lists, not from the groups
// the peer's process holds.
bool UnixSocketServer::admitted(int fd) const {
    ucred peer{};
    socklen_t length = sizeof peer;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0) return false;
    if (peer.uid == 0 || peer.uid == geteuid()) return true;
    return has_group_ && in_group(peer.uid, static_cast<gid_t>(group_id_));
}

// Peers turned away count towards the pass's limit as well. An empty queue ends the pass through
// EAGAIN, without a pause.
void UnixSocketServer::accept_waiting() {
    for (int i = 0; i < ACCEPTS_PER_PASS; ++i) {
        const int fd = accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
                accept_again_at_ = monotonic_seconds() + ACCEPT_PAUSE_SECONDS;
            return;
        }
        if (!admitted(fd)) {
            turn_away(fd, options_.refused_line);
            continue;
        }
        if (clients() >= options_.max_clients) {
            turn_away(fd, options_.busy_line);
            continue;
        }
        auto connection = std::make_unique<Connection>(*this, fd);
        Connection& made = *connection;
        // Stored before accepted() is called, which may already send on the connection or close
        // it. The vector holds pointers, so made stays valid when it grows.
        connections_.push_back(std::move(connection));
        made.attach(acceptor_.accepted(made, ++serial_));
    }
}

void UnixSocketServer::sweep() {
    // Cleared first, so that a connection closed by a handler's destructor during the sweep asks
    // for another one.
    sweep_ = false;
    std::erase_if(connections_, [](const std::unique_ptr<Connection>& c) { return !c->open(); });
}

Readiness UnixSocketServer::poll_wanted() const {
    // During the pause the waiting connections would make poll() return at once, over and over, so
    // nothing is asked for.
    return monotonic_seconds() < accept_again_at_ ? Readiness::none : Readiness::readable;
}

// A closed connection is due at once. With a pause until 51.0 and the clock at 50.4, the answer is
// 0.6; a negative one means that nothing is due.
double UnixSocketServer::poll_due_in() const {
    if (sweep_) return 0.0;
    const double pause = accept_again_at_ - monotonic_seconds();
    return pause > 0.0 ? pause : -1.0;
}

void UnixSocketServer::poll_ready(Readiness reported) {
    if (sweep_) sweep();
    if (has(reported, Readiness::readable)) accept_waiting();
}

} // namespace telvyra
