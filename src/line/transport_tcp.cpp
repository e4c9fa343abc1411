// The TCP connection under a network line: lookup, non-blocking connect with a time limit,
// the socket options, and the stream both ways.
#include "line/transport_tcp.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "host/clock.h"
#include "line/frame_bytes.h"

namespace telvyra {

namespace {

constexpr double CONNECT_SECONDS = 3.0; // per address, as a host that drops the attempt
constexpr double LOOKUP_SECONDS = 10.0;
constexpr const char* CONNECTING = "connecting";
constexpr const char* CLOSED_BY_PEER = "connection closed by the far side";
// Keep-alive: a far side that vanishes without a word is noticed within about 11 s; data
// left unacknowledged for 10 s also ends the connection.
constexpr int KEEPALIVE_IDLE_S = 5, KEEPALIVE_INTERVAL_S = 2, KEEPALIVE_COUNT = 3;
constexpr unsigned USER_TIMEOUT_MS = 10000;
// More waiting than a line at 9600 baud sends in a few seconds: the far side does not read.
constexpr std::size_t OUTPUT_LIMIT = 4096;
constexpr const char* NOT_READING = "the far side does not read what is sent";
// What arrived is read in one block of up to this.
constexpr std::size_t READ_BLOCK = 4096;
constexpr double ROUND_TRIP_ASKED_SECONDS = 1.0;

void set_option(int fd, int level, int name, int value) {
    setsockopt(fd, level, name, &value, sizeof value);
}

// The kernel's stamp of when a block's last packet arrived, on the monotonic clock; 0 without
// one (the kernel turns stamping on a moment after it is asked).
double arrival_of(msghdr& message) {
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); c != nullptr; c = CMSG_NXTHDR(&message, c)) {
        if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_TIMESTAMPNS) continue;
        timespec stamp{}, now{};
        std::memcpy(&stamp, CMSG_DATA(c), sizeof stamp);
        clock_gettime(CLOCK_REALTIME, &now);
        const double age = static_cast<double>(now.tv_sec - stamp.tv_sec) +
                           static_cast<double>(now.tv_nsec - stamp.tv_nsec) / 1e9;
        return monotonic_seconds() - age;
    }
    return 0.0;
}

} // namespace

TcpTransport::TcpTransport(std::string host, uint16_t port)
    : host_(std::move(host)), port_(port), out_(true, OUTPUT_LIMIT) {}

void TcpTransport::open(const LineSettings& settings) {
    settings_ = settings;
    if (connect_ != ConnectState::idle) return;
    // While it is tried again, the line keeps the reason of the last failure.
    if (reason().empty() || state() != TransportState::failed) set_reason(CONNECTING);
    set_state(TransportState::opening);
    attempt_started_ = monotonic_seconds();
    connect_ = ConnectState::looking_up;
    last_error_ = 0;
    lookup_.start(host_, port_);
}

short TcpTransport::poll_events() const {
    if (connect_ == ConnectState::connecting) return POLLOUT;
    return static_cast<short>(POLLIN | (out_.empty() ? 0 : POLLOUT));
}

std::size_t TcpTransport::service(short revents, uint8_t* into, std::size_t room) {
    std::size_t taken = 0;
    switch (connect_) {
    case ConnectState::idle:
        break;
    case ConnectState::looking_up: {
        const LookupState looked = lookup_.poll();
        if (looked == LookupState::failed) {
            const std::string why = lookup_.failure();
            close();
            fail("cannot look up " + host_ + ": " + why);
        } else if (looked == LookupState::done) {
            next_address_ = lookup_.addresses();
            try_addresses();
        } else if (monotonic_seconds() - attempt_started_ > LOOKUP_SECONDS) {
            close();
            fail("cannot look up " + host_ + ": no answer");
        }
        break;
    }
    case ConnectState::connecting:
        if ((revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
            int error = 0;
            socklen_t length = sizeof error;
            if (getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
            if (error == 0)
                connected();
            else
                give_up_address(error);
        } else if (monotonic_seconds() - attempt_started_ > CONNECT_SECONDS) {
            give_up_address(ETIMEDOUT);
        }
        break;
    case ConnectState::connected:
        if ((revents & POLLOUT) != 0 && out_.flush(fd_) == WriteResult::failed) {
            const int error = errno;
            close();
            fail(std::strerror(error));
            break;
        }
        receive(revents, into, room, taken);
        if (connect_ == ConnectState::connected) on_pass();
        break;
    }
    return taken;
}

void TcpTransport::receive(short revents, uint8_t* into, std::size_t room, std::size_t& taken) {
    const short broken = POLLHUP | POLLERR;
    if ((revents & (POLLIN | broken)) == 0 || room == 0) return;
    uint8_t bytes[READ_BLOCK];
    iovec block{bytes, room < sizeof bytes ? room : sizeof bytes};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))];
    msghdr message{};
    message.msg_iov = &block;
    message.msg_iovlen = 1;
    ssize_t n = 0;
    do {
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        n = recvmsg(fd_, &message, 0);
    } while (n < 0 && errno == EINTR);
    if (n > 0) {
        set_arrived_at(arrival_of(message));
        taken = on_received(bytes, static_cast<std::size_t>(n), into, room);
        // Acknowledge at once in the middle of a frame (the kernel drops back to delayed
        // acknowledgements by itself): a far side that holds back its small packets until the
        // last one is acknowledged (Nagle's rule, ser2net's default) then never waits the 40 ms
        // a delayed acknowledgement takes. A block that ends a frame needs none: the next
        // frame out carries the acknowledgement.
        if (taken == 0 || into[taken - 1] != frame_byte::END_OF_FRAME)
            set_option(fd_, IPPROTO_TCP, TCP_QUICKACK, 1);
        return;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    const int error = n == 0 ? 0 : errno;
    close();
    fail(error == 0 ? CLOSED_BY_PEER : std::strerror(error));
}

// Tries the addresses in turn; the reason of the last one stands when none connects.
void TcpTransport::try_addresses() {
    for (; next_address_ != nullptr; next_address_ = next_address_->ai_next) {
        const addrinfo* a = next_address_;
        fd_ = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd_ < 0) {
            last_error_ = errno;
            continue;
        }
        attempt_started_ = monotonic_seconds();
        if (connect(fd_, a->ai_addr, a->ai_addrlen) == 0) {
            connected();
            return;
        }
        if (errno == EINPROGRESS) {
            connect_ = ConnectState::connecting;
            return;
        }
        last_error_ = errno;
        close_socket();
    }
    const int error = last_error_ != 0 ? last_error_ : EHOSTUNREACH;
    close();
    fail(std::strerror(error));
}

void TcpTransport::give_up_address(int error) {
    last_error_ = error;
    close_socket();
    if (next_address_ != nullptr) next_address_ = next_address_->ai_next;
    try_addresses();
}

void TcpTransport::connected() {
    connect_ = ConnectState::connected;
    // A frame goes out as one small packet at once, never held back to fill a larger one.
    set_option(fd_, IPPROTO_TCP, TCP_NODELAY, 1);
    set_option(fd_, SOL_SOCKET, SO_KEEPALIVE, 1);
    set_option(fd_, IPPROTO_TCP, TCP_KEEPIDLE, KEEPALIVE_IDLE_S);
    set_option(fd_, IPPROTO_TCP, TCP_KEEPINTVL, KEEPALIVE_INTERVAL_S);
    set_option(fd_, IPPROTO_TCP, TCP_KEEPCNT, KEEPALIVE_COUNT);
    set_option(fd_, IPPROTO_TCP, TCP_USER_TIMEOUT, static_cast<int>(USER_TIMEOUT_MS));
    // When each block arrived: the line learns how late the far side's replies come.
    set_option(fd_, SOL_SOCKET, SO_TIMESTAMPNS, 1);
    lookup_.reset();
    next_address_ = nullptr;
    on_connected();
}

void TcpTransport::on_connected() {
    set_reason("");
    set_state(TransportState::open);
}

std::size_t TcpTransport::on_received(const uint8_t* bytes, std::size_t count, uint8_t* into,
                                      std::size_t room) {
    const std::size_t n = count < room ? count : room;
    std::memcpy(into, bytes, n);
    return n;
}

void TcpTransport::send(const uint8_t* bytes, std::size_t count) {
    if (connect_ != ConnectState::connected) return; // not connected: the bytes are gone
    on_send(bytes, count);
}

void TcpTransport::write_raw(const uint8_t* bytes, std::size_t count) {
    if (fd_ < 0) return;
    if (out_.send(fd_, bytes, count) == WriteResult::failed) {
        const int error = errno;
        close();
        fail(error == EPIPE     ? CLOSED_BY_PEER
             : error == ENOBUFS ? NOT_READING
                                : std::strerror(error));
    }
}

double TcpTransport::round_trip_seconds() const {
    if (connect_ != ConnectState::connected) return 0.0;
    const double now = monotonic_seconds();
    if (round_trip_asked_ >= 0.0 && now - round_trip_asked_ < ROUND_TRIP_ASKED_SECONDS)
        return round_trip_;
    round_trip_asked_ = now;
    tcp_info info{};
    socklen_t length = sizeof info;
    round_trip_ = getsockopt(fd_, IPPROTO_TCP, TCP_INFO, &info, &length) == 0
                      ? static_cast<double>(info.tcpi_rtt) / 1e6
                      : 0.0;
    return round_trip_;
}

// Through the protocol, so that what the far side negotiates meanwhile is still answered; the
// data is what is dropped.
void TcpTransport::drop_input() {
    if (connect_ != ConnectState::connected) return;
    uint8_t dropped[READ_BLOCK];
    std::size_t taken = 0;
    receive(POLLIN, dropped, sizeof dropped, taken);
}

void TcpTransport::close_socket() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void TcpTransport::close() {
    close_socket();
    out_.clear();
    lookup_.reset();
    next_address_ = nullptr;
    connect_ = ConnectState::idle;
    round_trip_asked_ = -1.0;
    if (state() != TransportState::failed) set_state(TransportState::closed);
}

} // namespace telvyra
