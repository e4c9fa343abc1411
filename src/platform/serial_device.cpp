#include "platform/serial_device.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/clock.h"
#include "platform/port_devices.h"

namespace telvyra {

namespace {

constexpr int COM_PORTS = 4;
constexpr int RECEIVE_BUFFER_SIZE = 64;
constexpr double RETRY_SECONDS = 1.0;
constexpr const char* IN_USE = "in use by another program";
constexpr const char* WENT_AWAY = "device went away";

struct Device {
    bool configured = false; // the program has programmed this port's UART
    bool path_usable = false;
    char path[256] = "";
    int fd = -1;
    char problem[320] = "";
    bool went_away = false; // it was open and vanished; stays the reason while it is missing
    short events = 0;       // what the last poll() reported for fd
    double next_open = 0.0; // monotonic seconds
    long baud = 0;
    bool dtr = false, rts = false;
    uint8_t received[RECEIVE_BUFFER_SIZE] = {};
    int received_first = 0, received_count = 0;
    bool holding = false; // the transmit holding register is full
    uint8_t held = 0;
};

Device devices[COM_PORTS];

int com_number(const Device& d) {
    return static_cast<int>(&d - devices) + 1;
}

void set_problem(Device& d, const char* reason) {
    std::snprintf(d.problem, sizeof d.problem, "COM%d: %s: %s", com_number(d), d.path, reason);
}

void resolve_path(Device& d, int com) {
    const std::string chosen = port_device(com);
    d.path_usable = chosen.size() < sizeof d.path;
    if (d.path_usable) {
        std::memcpy(d.path, chosen.c_str(), chosen.size() + 1);
    } else {
        // Opening a cut-off name could open some other device.
        std::snprintf(d.problem, sizeof d.problem, "COM%d: %s is too long", com + 1,
                      port_device_origin(com).c_str());
    }
}

speed_t speed_for(long baud) {
    switch (baud) {
    case 50:
        return B50;
    case 75:
        return B75;
    case 110:
        return B110;
    case 150:
        return B150;
    case 300:
        return B300;
    case 600:
        return B600;
    case 1200:
        return B1200;
    case 2400:
        return B2400;
    case 4800:
        return B4800;
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    default:
        return B0;
    }
}

// Raw 8N1 without flow control, the modem status lines ignored. Only 8N1 is modelled: it is the
// one format the program programs. Returns false when the device refuses the settings.
bool apply_settings(const Device& d) {
    termios mode{};
    if (tcgetattr(d.fd, &mode) != 0) return false;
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
    for (cc_t& character : mode.c_cc) character = _POSIX_VDISABLE;
    mode.c_lflag |= ICANON;
    mode.c_cc[VEOL] = 0xFD;
    // A rate the UART cannot be set to keeps the line's rate: B0 would hang the line up.
    const speed_t speed = speed_for(d.baud);
    if (speed != B0) {
        cfsetispeed(&mode, speed);
        cfsetospeed(&mode, speed);
    }
    if (tcsetattr(d.fd, TCSANOW, &mode) != 0) return false;
    // A device without modem lines, such as a pseudo-terminal, refuses these; that is fine.
    int lines = TIOCM_DTR;
    ioctl(d.fd, d.dtr ? TIOCMBIS : TIOCMBIC, &lines);
    lines = TIOCM_RTS;
    ioctl(d.fd, d.rts ? TIOCMBIS : TIOCMBIC, &lines);
    return true;
}

void release(Device& d) {
    if (d.fd < 0) return;
    // A pseudo-terminal keeps the exclusive flag while anyone else holds it open.
    ioctl(d.fd, TIOCNXCL);
    close(d.fd);
    d.fd = -1;
    d.holding = false;
    d.events = 0;
}

void open_failed(Device& d, const char* reason, bool missing) {
    if (!(d.went_away && missing)) {
        set_problem(d, reason);
        d.went_away = false;
    }
    d.next_open = monotonic_seconds() + RETRY_SECONDS;
}

void try_open(Device& d) {
    if (!d.path_usable) return;
    const int fd = open(d.path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        open_failed(d, error == EBUSY ? IN_USE : std::strerror(error), error == ENOENT);
        return;
    }
    if (!isatty(fd)) {
        close(fd);
        open_failed(d, "not a serial device", false);
        return;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        close(fd);
        open_failed(d, error == EWOULDBLOCK ? IN_USE : std::strerror(error), false);
        return;
    }
    ioctl(fd, TIOCEXCL);
    d.fd = fd;
    if (!apply_settings(d)) {
        const int error = errno;
        release(d);
        open_failed(d, std::strerror(error), false);
        return;
    }
    d.problem[0] = '\0';
    d.went_away = false;
}

void lost(Device& d) {
    release(d);
    set_problem(d, WENT_AWAY);
    d.went_away = true;
    d.next_open = monotonic_seconds() + RETRY_SECONDS;
}

void retry_if_due(Device& d) {
    if (d.configured && d.fd < 0 && monotonic_seconds() >= d.next_open) try_open(d);
}

void send_held(Device& d) {
    if (d.fd < 0 || !d.holding) return;
    const ssize_t n = write(d.fd, &d.held, 1);
    if (n == 1) {
        d.holding = false;
    } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
        lost(d);
    }
}

// One read per wake-up: what is left is reported by the next poll(). broken: poll() reported a
// hang-up or an error.
void refill(Device& d, bool broken) {
    if (d.fd < 0 || d.received_count == RECEIVE_BUFFER_SIZE) return;
    const int free_from = (d.received_first + d.received_count) % RECEIVE_BUFFER_SIZE;
    int room = RECEIVE_BUFFER_SIZE - d.received_count;
    if (free_from + room > RECEIVE_BUFFER_SIZE) room = RECEIVE_BUFFER_SIZE - free_from;
    ssize_t n = 0;
    do {
        n = read(d.fd, d.received + free_from, static_cast<std::size_t>(room));
    } while (n < 0 && errno == EINTR);
    if (n > 0) {
        d.received_count += static_cast<int>(n);
        return;
    }
    if (n < 0 && errno == EAGAIN && !broken) return;
    lost(d); // end of file, EIO, or an error that poll() keeps reporting
}

Device* device_for(int com) {
    return com >= 0 && com < COM_PORTS ? &devices[com] : nullptr;
}

} // namespace

void device_configure(int com, long baud, bool, bool dtr, bool rts) {
    Device* d = device_for(com);
    if (d == nullptr) return;
    const bool changed = d->baud != baud || d->dtr != dtr || d->rts != rts;
    d->baud = baud;
    d->dtr = dtr;
    d->rts = rts;
    if (!d->configured) {
        static const bool registered = std::atexit(device_close_all) == 0;
        (void)registered;
        d->configured = true;
        resolve_path(*d, com);
        try_open(*d);
        return;
    }
    if (d->fd < 0) {
        retry_if_due(*d);
    } else if (changed && !apply_settings(*d)) {
        lost(*d);
    }
}

// The register reads of every pass stay cheap: reopening is the sleeping end's business
// (device_service).
bool device_can_write(int com) {
    Device* d = device_for(com);
    return d == nullptr || !d->holding;
}

void device_write(int com, uint8_t byte) {
    Device* d = device_for(com);
    if (d == nullptr || d->fd < 0) return; // nothing attached: the byte is gone
    // Like the 8250, a byte written over a full holding register replaces the one held.
    d->held = byte;
    d->holding = true;
    send_held(*d);
}

bool device_has_byte(int com) {
    Device* d = device_for(com);
    return d != nullptr && d->received_count > 0;
}

uint8_t device_read(int com) {
    if (!device_has_byte(com)) return 0;
    Device& d = devices[com];
    const uint8_t byte = d.received[d.received_first];
    d.received_first = (d.received_first + 1) % RECEIVE_BUFFER_SIZE;
    --d.received_count;
    return byte;
}

const char* device_problem(int com) {
    Device* d = device_for(com);
    if (d == nullptr) return "";
    retry_if_due(*d);
    return d->problem;
}

int device_poll_descriptors(int* fds, bool* want_write, int max) {
    int n = 0;
    for (const Device& d : devices) {
        if (d.fd < 0 || n >= max) continue;
        fds[n] = d.fd;
        want_write[n] = d.holding;
        ++n;
    }
    return n;
}

bool device_input_buffered() {
    for (const Device& d : devices)
        if (d.received_count > 0) return true;
    return false;
}

void device_note_poll_events(int fd, short revents) {
    for (Device& d : devices)
        if (d.fd >= 0 && d.fd == fd) d.events = revents;
}

void device_service() {
    for (Device& d : devices) {
        if (!d.configured) continue;
        const short events = d.events;
        d.events = 0;
        if (d.fd >= 0 && (events & POLLOUT) != 0) send_held(d);
        const short broken = POLLHUP | POLLERR | POLLNVAL;
        if (d.fd >= 0 && (events & (POLLIN | broken)) != 0) refill(d, (events & broken) != 0);
        retry_if_due(d);
    }
}

void device_close_all() {
    for (Device& d : devices) {
        release(d);
        d = Device{};
    }
}

} // namespace telvyra
