/*
 * Sends each serial call either to the platform doubles or to the real device, asking
 * platform_doubles_active() again on each call. The doubles take neither the port number nor the
 * 8n1 flag, and while they are active the questions about problems, network and delay get fixed
 * neutral answers. Writing also raises one flag, shared by all ports, for
 * serial_line_take_written_flag().
 */
#include "platform/serial_line.h"

#include "platform/doubles.h"
#include "platform/doubles_internal.h"
#include "platform/serial_device.h"

namespace telvyra {

namespace {
bool written_since_idle = false;
}

void serial_line_configure(int com, long baud, bool format8n1, bool dtr, bool rts) {
    if (platform_doubles_active())
        double_serial_configure(baud, dtr, rts);
    else
        device_configure(com, baud, format8n1, dtr, rts);
}

bool serial_line_can_write(int com) {
    return platform_doubles_active() ? true : device_can_write(com);
}

void serial_line_write(int com, uint8_t byte) {
    written_since_idle = true;
    if (platform_doubles_active())
        double_serial_write(byte);
    else
        device_write(com, byte);
}

bool serial_line_has_byte(int com) {
    return platform_doubles_active() ? double_serial_has_byte() : device_has_byte(com);
}

uint8_t serial_line_read(int com) {
    return platform_doubles_active() ? double_serial_read() : device_read(com);
}

const char* serial_line_problem_reason(int com) {
    return platform_doubles_active() ? "" : device_problem_reason(com);
}

const char* serial_line_problem_name(int com) {
    return platform_doubles_active() ? "" : device_problem_name(com);
}

bool serial_line_is_network(int com) {
    return platform_doubles_active() ? false : device_is_network(com);
}

double serial_line_round_trip_seconds(int com) {
    return platform_doubles_active() ? 0.0 : device_round_trip_seconds(com);
}

void serial_line_set_device(int com, const char* name) {
    if (!platform_doubles_active()) device_set_name(com, name);
}

// Reading clears the flag: several writes since the last call give a single true, and a second
// call straight after gives false, so two independent callers would take it from each other.
bool serial_line_take_written_flag() {
    const bool wrote = written_since_idle;
    written_since_idle = false;
    return wrote;
}

} // namespace telvyra
