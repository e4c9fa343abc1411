// The serial line under each virtual 8250: a POSIX serial device.
#include "line/serial_line.h"

#include "line/serial_device.h"

namespace telvyra {

namespace {
// One flag shared by all the lines, so a write to one com is reported without saying which.
bool written_since_idle = false;
}

void serial_line_configure(int com, long baud, bool format8n1, bool dtr, bool rts) {
    device_configure(com, baud, format8n1, dtr, rts);
}

bool serial_line_can_write(int com) {
    return device_can_write(com);
}

void serial_line_write(int com, uint8_t byte) {
    // Set whatever becomes of the byte in device_write(), so it records that the program wrote,
    // not that the device took it.
    written_since_idle = true;
    device_write(com, byte);
}

bool serial_line_has_byte(int com) {
    return device_has_byte(com);
}

uint8_t serial_line_read(int com) {
    return device_read(com);
}

const char* serial_line_problem_reason(int com) {
    return device_problem_reason(com);
}

const char* serial_line_problem_name(int com) {
    return device_problem_name(com);
}

bool serial_line_is_network(int com) {
    return device_is_network(com);
}

double serial_line_round_trip_seconds(int com) {
    return device_round_trip_seconds(com);
}

// Reading clears the flag: after two writes the first call returns true and the second false,
// until another byte is written.
bool serial_line_take_written_flag() {
    const bool wrote = written_since_idle;
    written_since_idle = false;
    return wrote;
}

} // namespace telvyra
