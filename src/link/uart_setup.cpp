/*
 * Programs the UART at the global base and reports on its line; base is read at every register
 * access, while a change of rate waits for the next initialize_port().
 */
#include "link/uart_setup.h"

#include "platform/uart.h"

namespace telvyra {

int16_t base = 0x3F8;
int16_t rate = 0;

namespace {
constexpr int RBR_DLL = 0, IER_DLM = 1, LCR = 3, MCR = 4, LSR = 5;
constexpr uint8_t DIVISOR_LOW[5] = {12, 24, 48, 96, 128};
// Index 4, 300 baud, has the one divisor too big for a byte: 1 * 256 + 128 = 384.
constexpr uint8_t DIVISOR_HIGH[5] = {0, 0, 0, 0, 1};
constexpr int16_t BASES[4] = {0x3F8, 0x2F8, 0x3E8, 0x2E8};
constexpr const char* NAMES[4] = {"COM1", "COM2", "COM3", "COM4"};

void out(int offset, uint8_t value) { outportb(static_cast<uint16_t>(base + offset), value); }
uint8_t in(int offset) { return inportb(static_cast<uint16_t>(base + offset)); }
} // namespace

void initialize_port() {
    out(LCR, 0x83);
    if (rate >= 0 && rate <= 4) {
        out(RBR_DLL, DIVISOR_LOW[rate]);
        out(IER_DLM, DIVISOR_HIGH[rate]);
    }
    out(LCR, 0x03);
    // Must follow the LCR write that clears DLAB, or it would zero the divisor's high byte.
    out(IER_DLM, 0);
    out(MCR, 0);
    if (in(LSR) & 0x01) in(RBR_DLL);
}

const char* port_name() {
    for (int i = 0; i < 4; ++i)
        if (base == BASES[i]) return NAMES[i];
    return "COM?";
}

const char* port_problem_reason() { return serial_problem_reason(static_cast<uint16_t>(base)); }
const char* port_problem_name() { return serial_problem_name(static_cast<uint16_t>(base)); }

} // namespace telvyra
