// The serial line under each virtual 8250: a POSIX serial device (tests link an in-process
// double in its place). com is 0 to 3 for COM1 to COM4.
#pragma once
#include <cstdint>

namespace telvyra {

// Line settings as the UART was programmed: rate, 8 data bits / no parity / 1 stop bit when
// format8n1 is true, and the modem control lines.
void serial_line_configure(int com, long baud, bool format8n1, bool dtr, bool rts);
bool serial_line_can_write(int com);
void serial_line_write(int com, uint8_t byte);
bool serial_line_has_byte(int com);
uint8_t serial_line_read(int com); // the held byte; 0 when none is held
// Why the line is unusable ("" while it works) and the name of its device.
const char* serial_line_problem_reason(int com);
const char* serial_line_problem_name(int com);
// A network line (tcp:, rfc2217:), and its measured round trip in seconds (0 when unknown).
bool serial_line_is_network(int com);
double serial_line_round_trip_seconds(int com);

// True once since the last call if the program wrote a byte to any line: the wait loop then
// has more to send, so its pass must not sleep.
bool serial_line_take_written_flag();

} // namespace telvyra
