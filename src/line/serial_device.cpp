// The device behind a COM port: its name, its transport, the receive ring and the frame on its
// way out, and the retries of a line that has failed.
#include "line/serial_device.h"

#include <poll.h>

#include <algorithm>

#include "host/clock.h"
#include "line/device_name.h"
#include "line/frame_bytes.h"

namespace telvyra {

namespace {

constexpr double RETRY_SECONDS = 1.0;
// A network line is read no faster than this, hundreds of times what a line at 9600 baud
// carries: a far side that floods it fills its own buffers, not the program's time.
constexpr double INTAKE_BYTES_PER_SECOND = 256 * 1024.0;
// Blocks no longer than the longest frame a receiver sends are never held back.
constexpr std::size_t LONGEST_REPLY = 64;
// 8 data bits, a start and a stop bit.
constexpr double BITS_PER_BYTE = 10.0;
constexpr long DEFAULT_BAUD = 9600;

short poll_events_of(Readiness reported) {
    short events = 0;
    if (has(reported, Readiness::readable)) events |= POLLIN;
    if (has(reported, Readiness::writable)) events |= POLLOUT;
    if (has(reported, Readiness::broken)) events |= POLLHUP;
    return events;
}

} // namespace

// The name in use and its transport, from the name the port devices give it.
void SerialDevice::resolve_name() {
    name_ = names_.device(com_);
    transport_.reset();
    name_problem_.clear();
    DeviceName parsed;
    const DeviceNameError error = parse_device_name(name_, parsed);
    network_ = error == DeviceNameError::none && device_kind_is_network(parsed.kind);
    if (error == DeviceNameError::path_too_long) {
        // Opening a cut-off name could open some other device; the name itself is not shown.
        name_problem_ = names_.origin(com_) + " is too long";
        name_.clear();
    } else if (error != DeviceNameError::none) {
        name_problem_ = device_name_error_text(error);
    } else {
        transport_ = make_transport(parsed);
    }
}

// A line that has failed is closed and opened again later; its reason stays meanwhile.
void SerialDevice::settle() {
    if (!transport_ || transport_->state() != TransportState::failed || retry_waiting_) return;
    transport_->close();
    frame_length_ = 0;
    retry_waiting_ = true;
    next_open_ = monotonic_seconds() + RETRY_SECONDS;
}

void SerialDevice::open_now() {
    retry_waiting_ = false;
    if (!transport_) return;
    transport_->open(settings_);
    settle();
}

void SerialDevice::retry_if_due() {
    if (configured_ && retry_waiting_ && monotonic_seconds() >= next_open_) open_now();
}

void SerialDevice::hand_over_frame() {
    if (frame_length_ == 0) return;
    const int length = frame_length_;
    frame_length_ = 0;
    if (!is_open()) return;
    transport_->send(frame_, static_cast<std::size_t>(length));
    settle();
}

// Each time the transport comes open, a new connection is counted.
void SerialDevice::count_connection() {
    const bool open = is_open();
    if (open && !was_open_) {
        ++connections_;
        lag_.reset();
    }
    was_open_ = open;
}

void SerialDevice::drop_input() {
    received_first_ = received_count_ = 0;
    rest_until_ = 0.0;
    read_after_rest_ = false;
    lateness_due_ = false;
    if (!is_open()) return;
    transport_->drop_input();
    settle();
    count_connection();
}

double SerialDevice::poll_due_in() const {
    if (rest_until_ <= 0.0) return -1.0;
    const double left = rest_until_ - monotonic_seconds();
    return left > 0.0 ? left : 0.0;
}

void SerialDevice::reconnect() {
    if (!network_ || !transport_) return;
    transport_->close();
    frame_length_ = 0;
    received_first_ = received_count_ = 0;
    rest_until_ = 0.0;
    read_after_rest_ = false;
    lateness_due_ = false;
    count_connection();
    open_now();
    count_connection();
}

void SerialDevice::configure(const LineSettings& settings) {
    const bool changed = settings_.baud != settings.baud || settings_.dtr != settings.dtr ||
                         settings_.rts != settings.rts;
    settings_ = settings;
    if (!configured_) {
        configured_ = true;
        loop_.add(*this);
        resolve_name();
        open_now();
        return;
    }
    if (is_open()) {
        if (changed) transport_->apply(settings_);
        settle();
    } else {
        retry_if_due();
    }
}

void SerialDevice::send(uint8_t byte) {
    if (!is_open()) return; // nothing attached: the byte is gone
    frame_[frame_length_++] = byte;
    if (byte == frame_byte::END_OF_FRAME || frame_length_ == FRAME_BUFFER_SIZE) hand_over_frame();
}

uint8_t SerialDevice::take_byte() {
    if (received_count_ == 0) return 0;
    const uint8_t byte = received_[received_first_];
    received_first_ = (received_first_ + 1) % RECEIVE_BUFFER_SIZE;
    --received_count_;
    return byte;
}

// A rest that ended on part of the reply outlasted what the far line needed: the rest of it is
// held back by the far side or the network (ser2net keeps what follows its first small packet
// until that is acknowledged, which the read has just done), and comes as soon as it can.
void SerialDevice::expect_bytes(int count) {
    if (!network_ || count <= 0 || !is_open() || read_after_rest_) return;
    const long baud = settings_.baud > 0 ? settings_.baud : DEFAULT_BAUD;
    carried_by_ = monotonic_seconds() + count * BITS_PER_BYTE / static_cast<double>(baud);
    lateness_due_ = true;
    rest_until_ = std::max(rest_until_, carried_by_ + lag_.seconds());
}

const char* SerialDevice::problem_name() {
    if (problem_reason()[0] == '\0') return "";
    return name_.c_str();
}

const char* SerialDevice::problem_reason() {
    if (!configured_) return "";
    retry_if_due();
    if (!name_problem_.empty()) return name_problem_.c_str();
    if (!transport_ || transport_->state() == TransportState::open) return "";
    return transport_->reason().c_str();
}

double SerialDevice::round_trip_seconds() const {
    return is_open() ? transport_->round_trip_seconds() : 0.0;
}

int SerialDevice::poll_descriptor() const {
    return transport_ ? transport_->descriptor() : -1;
}

Readiness SerialDevice::poll_wanted() const {
    if (!transport_) return Readiness::none;
    const short events = transport_->poll_events();
    const bool writing = (events & POLLOUT) != 0;
    // While it rests, data that arrives must not wake every pass: only room to write does.
    if (rest_until_ > 0.0) return writing ? Readiness::writable : Readiness::none;
    return writing ? Readiness::readable | Readiness::writable : Readiness::readable;
}

// Reads as much as the ring has room for, wherever that room wraps around: a frame that
// arrived whole is taken in one read, not two with a poll() between them.
void SerialDevice::poll_ready(Readiness reported) {
    short events = poll_events_of(reported);
    bool rest_ended = false;
    if (rest_until_ > 0.0) {
        if (monotonic_seconds() < rest_until_) {
            events = static_cast<short>(events & ~POLLIN);
        } else {
            // The rest is over: what came meanwhile is read without waiting to be told.
            rest_until_ = 0.0;
            rest_ended = true;
            events = static_cast<short>(events | POLLIN);
        }
    }
    if (transport_ && transport_->state() != TransportState::failed) {
        uint8_t taken[RECEIVE_BUFFER_SIZE];
        const std::size_t room = static_cast<std::size_t>(RECEIVE_BUFFER_SIZE - received_count_);
        const std::size_t n = transport_->service(events, taken, room);
        if (n > 0) {
            read_after_rest_ = rest_ended;
            learn_lateness(n);
        }
        const int free_from = (received_first_ + received_count_) % RECEIVE_BUFFER_SIZE;
        for (std::size_t i = 0; i < n; ++i)
            received_[(free_from + static_cast<int>(i)) % RECEIVE_BUFFER_SIZE] = taken[i];
        received_count_ += static_cast<int>(n);
        if (network_ && n > LONGEST_REPLY)
            rest_until_ = std::max(rest_until_, monotonic_seconds() +
                                                    static_cast<double>(n) /
                                                        INTAKE_BYTES_PER_SECOND);
        settle();
    }
    retry_if_due();
    count_connection();
}

// The first block after a frame's awaited bytes could have crossed the far side's line tells
// how late the far side passes them on. What follows a block that held only part of them is not
// counted: a far side that keeps its next packet until the first is acknowledged sends it when
// the read has acknowledged that, whatever the rest was.
void SerialDevice::learn_lateness(std::size_t count) {
    if (!lateness_due_) return;
    lateness_due_ = false;
    const double arrived = transport_->arrived_at();
    if (arrived > 0.0 && count <= LONGEST_REPLY) lag_.sample(arrived - carried_by_);
}

void SerialDevice::release() {
    if (configured_) loop_.remove(*this);
    configured_ = false;
    if (transport_) transport_->close();
    transport_.reset();
    name_.clear();
    name_problem_.clear();
    network_ = false;
    settings_ = LineSettings{};
    retry_waiting_ = false;
    received_first_ = received_count_ = 0;
    rest_until_ = 0.0;
    read_after_rest_ = false;
    lateness_due_ = false;
    lag_.reset();
    frame_length_ = 0;
}

void SerialDevices::release_all() {
    for (SerialDevice& device : devices_)
        device.release();
}

} // namespace telvyra
