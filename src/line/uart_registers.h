// The 8250 UART as the PC wires it: the I/O bases of COM1 to COM4, the register offsets from a
// base and the register bits the program uses.
#pragma once
#include <cstdint>

namespace telvyra {

constexpr int COM_PORTS = 4;
constexpr uint16_t COM_BASES[COM_PORTS] = {0x3F8, 0x2F8, 0x3E8, 0x2E8};
constexpr int UART_REGISTER_COUNT = 8; // the addresses each base spans

// Offsets from the base; with the divisor latch open, 0 and 1 hold the rate divisor.
constexpr int UART_RBR_THR_DLL = 0, UART_IER_DLM = 1, UART_LCR = 3, UART_MCR = 4, UART_LSR = 5;

constexpr uint8_t LCR_8N1 = 0x03, LCR_DLAB = 0x80;
constexpr uint8_t LSR_DATA_READY = 0x01, LSR_THR_EMPTY = 0x20, LSR_TRANSMITTER_EMPTY = 0x40;
constexpr uint8_t MCR_DTR = 0x01, MCR_RTS = 0x02;
// The divisor of 1 gives this rate; a line runs at UART_CLOCK_RATE / divisor.
constexpr long UART_CLOCK_RATE = 115200;

} // namespace telvyra
