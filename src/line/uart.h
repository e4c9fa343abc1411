// The 8250 UARTs of COM1 to COM4, reached through their I/O registers as the program has always
// reached them. Each base (0x3F8, 0x2F8, 0x3E8, 0x2E8) is a virtual 8250 over a serial line.
#pragma once
#include <cstdint>

namespace telvyra {

uint8_t inportb(uint16_t port);
void outportb(uint16_t port, uint8_t value);

// Why the line behind a COM base is not usable right now, such as "Permission denied: add your
// user to group dialout"; empty while it works. The port then behaves like a UART with nothing
// attached, and the device is opened again about once a second. serial_problem_name is the
// device's name the reason is about ("" when it is about the name's variable).
const char* serial_problem_reason(uint16_t base);
const char* serial_problem_name(uint16_t base);
// True when the line behind a COM base crosses a network (tcp:, rfc2217:), and the
// connection's measured round trip in seconds (0 when unknown, and for a local line).
bool serial_is_network(uint16_t base);
double serial_round_trip_seconds(uint16_t base);

} // namespace telvyra
