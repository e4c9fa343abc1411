// The COM ports' devices: which device each port names, its transport, the receive buffer and
// the frame on its way out, and the retries of a line that has failed.
#include "line/serial_device.h"

#include <poll.h>

#include <cstdio>
#include <memory>
#include <string>

#include "host/clock.h"
#include "line/device_name.h"
#include "line/port_devices.h"
#include "line/transport.h"

namespace telvyra {

namespace {

constexpr int COM_PORTS = 4;
constexpr int RECEIVE_BUFFER_SIZE = 64;
constexpr int FRAME_BUFFER_SIZE = 256;
constexpr double RETRY_SECONDS = 1.0;
constexpr uint8_t END_OF_FRAME = 0xFD;

struct Port {
    bool configured = false;  // the program has programmed this port's UART
    std::string name;         // the name in use, as given
    std::string name_problem; // why the name cannot be used; "" when it can
    bool network = false;     // the name is a tcp: or rfc2217: one
    std::unique_ptr<Transport> transport;
    LineSettings settings;
    bool retry_waiting = false; // failed; opened again at next_open
    double next_open = 0.0;     // monotonic seconds
    short events = 0;           // what the last poll() reported for the descriptor
    uint8_t received[RECEIVE_BUFFER_SIZE] = {};
    int received_first = 0, received_count = 0;
    uint8_t frame[FRAME_BUFFER_SIZE] = {};
    int frame_length = 0;
};

Port ports[COM_PORTS];

int com_number(const Port& p) {
    return static_cast<int>(&p - ports) + 1;
}

Port* port_for(int com) {
    return com >= 0 && com < COM_PORTS ? &ports[com] : nullptr;
}

// The name in use and its transport, from the name the port devices give it.
void resolve_name(Port& p) {
    const int com = com_number(p) - 1;
    p.name = port_device(com);
    p.transport.reset();
    p.name_problem.clear();
    DeviceName parsed;
    const DeviceNameError error = parse_device_name(p.name, parsed);
    p.network = error == DeviceNameError::None && device_kind_is_network(parsed.kind);
    if (error == DeviceNameError::PathTooLong) {
        // Opening a cut-off name could open some other device; the name itself is not shown.
        p.name_problem = port_device_origin(com) + " is too long";
        p.name.clear();
    } else if (error != DeviceNameError::None) {
        p.name_problem = device_name_error_text(error);
    } else {
        p.transport = make_transport(parsed);
    }
}

// A line that has failed is closed and opened again later; its reason stays meanwhile.
void settle(Port& p) {
    if (!p.transport || p.transport->state() != TransportState::Failed || p.retry_waiting) return;
    p.transport->close();
    p.frame_length = 0;
    p.retry_waiting = true;
    p.next_open = monotonic_seconds() + RETRY_SECONDS;
}

void open_now(Port& p) {
    p.retry_waiting = false;
    p.events = 0;
    if (!p.transport) return;
    p.transport->open(p.settings);
    settle(p);
}

void retry_if_due(Port& p) {
    if (p.configured && p.retry_waiting && monotonic_seconds() >= p.next_open) open_now(p);
}

bool is_open(const Port& p) {
    return p.transport && p.transport->state() == TransportState::Open;
}

void hand_over_frame(Port& p) {
    if (p.frame_length == 0) return;
    const int length = p.frame_length;
    p.frame_length = 0;
    if (!is_open(p)) return;
    p.transport->send(p.frame, static_cast<std::size_t>(length));
    settle(p);
}

// Reads as much as the ring has room for, wherever that room wraps around: a frame that
// arrived whole is taken in one read, not two with a poll() between them.
void service_port(Port& p) {
    const short events = p.events;
    p.events = 0;
    if (p.transport && p.transport->state() != TransportState::Failed) {
        uint8_t taken[RECEIVE_BUFFER_SIZE];
        const std::size_t room = static_cast<std::size_t>(RECEIVE_BUFFER_SIZE - p.received_count);
        const std::size_t n = p.transport->service(events, taken, room);
        const int free_from = (p.received_first + p.received_count) % RECEIVE_BUFFER_SIZE;
        for (std::size_t i = 0; i < n; ++i)
            p.received[(free_from + static_cast<int>(i)) % RECEIVE_BUFFER_SIZE] = taken[i];
        p.received_count += static_cast<int>(n);
        settle(p);
    }
    retry_if_due(p);
}

void close_all_at_exit() {
    device_close_all();
}

} // namespace

void device_configure(int com, long baud, bool, bool dtr, bool rts) {
    Port* p = port_for(com);
    if (p == nullptr) return;
    const bool changed =
        p->settings.baud != baud || p->settings.dtr != dtr || p->settings.rts != rts;
    p->settings = LineSettings{baud, dtr, rts};
    if (!p->configured) {
        static const bool registered = std::atexit(close_all_at_exit) == 0;
        (void)registered;
        p->configured = true;
        resolve_name(*p);
        open_now(*p);
        return;
    }
    if (is_open(*p)) {
        if (changed) p->transport->apply(p->settings);
        settle(*p);
    } else {
        retry_if_due(*p);
    }
}

// The register reads of every pass stay cheap: reopening is the sleeping end's business
// (device_service).
bool device_can_write(int com) {
    Port* p = port_for(com);
    return p == nullptr || !p->transport || !p->transport->backlogged();
}

void device_write(int com, uint8_t byte) {
    Port* p = port_for(com);
    if (p == nullptr || !is_open(*p)) return; // nothing attached: the byte is gone
    p->frame[p->frame_length++] = byte;
    if (byte == END_OF_FRAME || p->frame_length == FRAME_BUFFER_SIZE) hand_over_frame(*p);
}

bool device_has_byte(int com) {
    Port* p = port_for(com);
    return p != nullptr && p->received_count > 0;
}

uint8_t device_read(int com) {
    if (!device_has_byte(com)) return 0;
    Port& p = ports[com];
    const uint8_t byte = p.received[p.received_first];
    p.received_first = (p.received_first + 1) % RECEIVE_BUFFER_SIZE;
    --p.received_count;
    return byte;
}

const char* device_problem_name(int com) {
    Port* p = port_for(com);
    if (p == nullptr || device_problem_reason(com)[0] == '\0') return "";
    return p->name.c_str();
}

const char* device_problem_reason(int com) {
    Port* p = port_for(com);
    if (p == nullptr || !p->configured) return "";
    retry_if_due(*p);
    if (!p->name_problem.empty()) return p->name_problem.c_str();
    if (!p->transport || p->transport->state() == TransportState::Open) return "";
    return p->transport->reason().c_str();
}

bool device_is_network(int com) {
    Port* p = port_for(com);
    return p != nullptr && p->network;
}

double device_round_trip_seconds(int com) {
    Port* p = port_for(com);
    return p != nullptr && is_open(*p) ? p->transport->round_trip_seconds() : 0.0;
}

int device_poll_descriptors(int* fds, bool* want_write, int max) {
    int n = 0;
    for (const Port& p : ports) {
        if (!p.transport || p.transport->descriptor() < 0 || n >= max) continue;
        fds[n] = p.transport->descriptor();
        want_write[n] = (p.transport->poll_events() & POLLOUT) != 0;
        ++n;
    }
    return n;
}

bool device_input_buffered() {
    for (const Port& p : ports)
        if (p.received_count > 0) return true;
    return false;
}

void device_flush_partial_frames() {
    for (Port& p : ports)
        hand_over_frame(p);
}

void device_note_poll_events(int fd, short revents) {
    for (Port& p : ports)
        if (p.transport && p.transport->descriptor() >= 0 && p.transport->descriptor() == fd)
            p.events = revents;
}

void device_service() {
    for (Port& p : ports)
        if (p.configured) service_port(p);
}

void device_close_all() {
    for (Port& p : ports)
        p = Port{};
}

} // namespace telvyra
