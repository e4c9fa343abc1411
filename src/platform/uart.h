// The 8250 UARTs of COM1 to COM4, reached through their I/O registers as the program has always
// reached them. Each base (0x3F8, 0x2F8, 0x3E8, 0x2E8) is a virtual 8250 over a serial line.
#pragma once
#include <cstdint>

namespace telvyra {

uint8_t inportb(uint16_t port);
void outportb(uint16_t port, uint8_t value);

// Why the line behind a COM base is not usable right now, as one line of text such as
// "COM1: /dev/ttyUSB0: Permission denied"; empty while it works. The port then behaves like a
// UART with nothing attached, and the device is opened again about once a second.
const char* serial_problem(uint16_t base);

} // namespace telvyra
