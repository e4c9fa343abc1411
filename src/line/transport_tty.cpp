// The local serial device: termios settings, the exclusive hold, and the reasons a device
// cannot be used.
#include "line/transport_tty.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "line/device_permission.h"
#include "line/frame_bytes.h"

namespace telvyra {

namespace {

constexpr const char* IN_USE = "in use by another program";
constexpr const char* WENT_AWAY = "device went away";
constexpr const char* NOT_SERIAL = "not a serial device";

struct Speed {
    long baud;
    speed_t code;
};

constexpr Speed SPEEDS[] = {
    {50, B50},       {75, B75},       {110, B110},     {150, B150},       {300, B300},
    {600, B600},     {1200, B1200},   {2400, B2400},   {4800, B4800},     {9600, B9600},
    {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200},
};

speed_t speed_for(long baud) {
    for (const Speed& s : SPEEDS)
        if (s.baud == baud) return s.code;
    return B0;
}

// "in use by another program (minicom, pid 1234)": the program's name when the system tells it.
std::string held_by(long pid) {
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    const std::string who = name.empty() ? "" : name + ", ";
    return std::string(IN_USE) + " (" + who + "pid " + std::to_string(pid) + ")";
}

std::string reason_for(int error, const std::string& path) {
    if (error == EBUSY) return IN_USE;
    if (error == EACCES) return denied_reason(denied_facts(path));
    return std::strerror(error);
}

} // namespace

void TtyTransport::open(const LineSettings& settings) {
    settings_ = settings;
    if (fd_ >= 0) return;
    // The lock first, as every program that honours them does: then the device.
    long holder = 0;
    if (lock_.take(lock_directory_, path_, holder) == UucpLockResult::held) {
        open_failed(held_by(holder), false);
        return;
    }
    const int fd = ::open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        lock_.release();
        open_failed(reason_for(error, path_), error == ENOENT);
        return;
    }
    if (!isatty(fd)) {
        ::close(fd);
        lock_.release();
        open_failed(NOT_SERIAL, false);
        return;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        lock_.release();
        open_failed(error == EWOULDBLOCK ? IN_USE : std::strerror(error), false);
        return;
    }
    ioctl(fd, TIOCEXCL);
    fd_ = fd;
    if (!apply_settings()) {
        const int error = errno;
        close();
        open_failed(std::strerror(error), false);
        return;
    }
    went_away_ = false;
    set_reason("");
    set_state(TransportState::open);
}

void TtyTransport::apply(const LineSettings& settings) {
    settings_ = settings;
    if (fd_ >= 0 && !apply_settings()) lost();
}

// Raw 8N1 without flow control, the modem status lines ignored. Returns false when the device
// refuses the settings.
bool TtyTransport::apply_settings() {
    termios mode{};
    if (tcgetattr(fd_, &mode) != 0) return false;
    cfmakeraw(&mode);
    mode.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
    mode.c_cflag |= CS8 | CLOCAL | CREAD;
    mode.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    // Every byte passes unchanged, but the kernel hands bytes over only once a frame's end
    // (FD) has arrived: the line discipline's canonical mode with FD as its one end-of-line
    // character and every editing character disabled. A reply can complete only on its FD, so
    // waking once per frame instead of once per byte changes no completion, and the wait
    // costs a fraction of the processor time. (A 0x0A data byte also ends a "line": one wake
    // more, nothing else.)
    for (cc_t& character : mode.c_cc)
        character = _POSIX_VDISABLE;
    mode.c_lflag |= ICANON;
    mode.c_cc[VEOL] = frame_byte::END_OF_FRAME;
    // A rate the UART cannot be set to keeps the line's rate: B0 would hang the line up.
    const speed_t speed = speed_for(settings_.baud);
    if (speed != B0) {
        cfsetispeed(&mode, speed);
        cfsetospeed(&mode, speed);
    }
    if (tcsetattr(fd_, TCSANOW, &mode) != 0) return false;
    // A device without modem lines, such as a pseudo-terminal, refuses these; that is fine.
    int lines = TIOCM_DTR;
    ioctl(fd_, settings_.dtr ? TIOCMBIS : TIOCMBIC, &lines);
    lines = TIOCM_RTS;
    ioctl(fd_, settings_.rts ? TIOCMBIS : TIOCMBIC, &lines);
    return true;
}

short TtyTransport::poll_events() const {
    return static_cast<short>(POLLIN | (out_.empty() ? 0 : POLLOUT));
}

// One read per wake-up: what is left is reported by the next poll().
std::size_t TtyTransport::service(short revents, uint8_t* into, std::size_t room) {
    if (fd_ < 0) return 0;
    if ((revents & POLLOUT) != 0 && out_.flush(fd_) == WriteResult::failed) {
        lost();
        return 0;
    }
    const short broken = POLLHUP | POLLERR | POLLNVAL;
    if ((revents & (POLLIN | broken)) == 0 || room == 0) return 0;
    ssize_t n = 0;
    do {
        n = read(fd_, into, room);
    } while (n < 0 && errno == EINTR);
    if (n > 0) return static_cast<std::size_t>(n);
    if (n < 0 && errno == EAGAIN && (revents & broken) == 0) return 0;
    lost(); // end of file, EIO, or an error that poll() keeps reporting
    return 0;
}

void TtyTransport::send(const uint8_t* bytes, std::size_t count) {
    if (fd_ < 0) return; // nothing attached: the bytes are gone
    if (out_.send(fd_, bytes, count) == WriteResult::failed) lost();
}

void TtyTransport::close() {
    out_.clear();
    lock_.release();
    if (fd_ < 0) return;
    // A pseudo-terminal keeps the exclusive flag while anyone else holds it open.
    ioctl(fd_, TIOCNXCL);
    ::close(fd_);
    fd_ = -1;
    if (state() == TransportState::open) set_state(TransportState::closed);
}

void TtyTransport::open_failed(const std::string& reason, bool missing) {
    if (!(went_away_ && missing)) {
        set_reason(reason);
        went_away_ = false;
    }
    set_state(TransportState::failed);
}

void TtyTransport::lost() {
    close();
    went_away_ = true;
    fail(WENT_AWAY);
}

} // namespace telvyra
