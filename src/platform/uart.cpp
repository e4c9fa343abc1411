/*
 * Turns reads and writes of 8250 register addresses into serial line calls. An address is first
 * decoded to a port index and a register offset; the latch bit in lcr then decides whether offsets
 * 0 and 1 mean the divisor or the data and interrupt registers. The settings registers are kept in
 * uarts, while data bytes pass straight through to the line. A new divisor takes effect only with
 * the next LCR write that clears the latch bit, or with an MCR write.
 */
#include "platform/uart.h"

#include "platform/serial_line.h"

namespace telvyra {

namespace {

// Register offsets from the base and the bits the program uses.
constexpr int RBR_THR_DLL = 0, IER_DLM = 1, LCR = 3, MCR = 4, LSR = 5;
constexpr uint8_t LCR_DLAB = 0x80, LSR_DATA_READY = 0x01, LSR_THR_EMPTY = 0x20,
                  LSR_TRANSMITTER_EMPTY = 0x40, MCR_DTR = 0x01, MCR_RTS = 0x02;
constexpr uint16_t BASES[4] = {0x3F8, 0x2F8, 0x3E8, 0x2E8};

struct Virtual8250 {
    uint8_t lcr = 0, dll = 0, dlm = 0, ier = 0, mcr = 0;
};

Virtual8250 uarts[4];

// Which COM port a register address belongs to, and the register's offset.
bool decode(uint16_t port, int& com, int& offset) {
    for (int i = 0; i < 4; ++i) {
        // The four ranges of eight addresses do not overlap, so the first match is the only one:
        // 0x2FD is index 1, offset 5.
        if (port >= BASES[i] && port < BASES[i] + 8) {
            com = i;
            offset = port - BASES[i];
            return true;
        }
    }
    return false;
}

void apply_line_settings(int com) {
    const Virtual8250& u = uarts[com];
    const int divisor = u.dll | (u.dlm << 8);
    // With dll 0x0C and dlm 0 the divisor is 12 and the rate 9600. A divisor of 0, as before the
    // first setting, is passed on as rate 0 to avoid dividing by zero.
    const long baud = divisor == 0 ? 0 : 115200L / divisor;
    // The mask drops the break and latch bits, so 0x83 counts as 8n1 just as 0x03 does.
    const bool format8n1 = (u.lcr & 0x3F) == 0x03;
    serial_line_configure(com, baud, format8n1, (u.mcr & MCR_DTR) != 0, (u.mcr & MCR_RTS) != 0);
}

} // namespace

uint8_t inportb(uint16_t port) {
    int com = 0, offset = 0;
    if (!decode(port, com, offset)) return 0xFF; // no device on this address
    Virtual8250& u = uarts[com];
    const bool dlab = (u.lcr & LCR_DLAB) != 0;
    switch (offset) {
    case RBR_THR_DLL: return dlab ? u.dll : serial_line_read(com);
    case IER_DLM: return dlab ? u.dlm : u.ier;
    case LCR: return u.lcr;
    case MCR: return u.mcr;
    // Worked out anew on each read: 0x61 when a byte waits and the line can take another, 0 when
    // neither holds.
    case LSR: {
        uint8_t lsr = 0;
        if (serial_line_has_byte(com)) lsr |= LSR_DATA_READY;
        if (serial_line_can_write(com)) lsr |= LSR_THR_EMPTY | LSR_TRANSMITTER_EMPTY;
        return lsr;
    }
    default: return 0;
    }
}

void outportb(uint16_t port, uint8_t value) {
    int com = 0, offset = 0;
    if (!decode(port, com, offset)) return;
    Virtual8250& u = uarts[com];
    const bool dlab = (u.lcr & LCR_DLAB) != 0;
    switch (offset) {
    case RBR_THR_DLL:
        if (dlab)
            u.dll = value;
        else
            serial_line_write(com, value);
        break;
    case IER_DLM:
        if (dlab)
            u.dlm = value;
        else
            u.ier = value;
        break;
    case LCR:
        u.lcr = value;
        if ((value & LCR_DLAB) == 0) apply_line_settings(com); // the rate is latched
        break;
    case MCR:
        u.mcr = value;
        apply_line_settings(com);
        break;
    default: break;
    }
}

const char* serial_problem_reason(uint16_t base) {
    int com = 0, offset = 0;
    return decode(base, com, offset) ? serial_line_problem_reason(com) : "";
}

const char* serial_problem_name(uint16_t base) {
    int com = 0, offset = 0;
    return decode(base, com, offset) ? serial_line_problem_name(com) : "";
}

bool serial_is_network(uint16_t base) {
    int com = 0, offset = 0;
    return decode(base, com, offset) && serial_line_is_network(com);
}

double serial_round_trip_seconds(uint16_t base) {
    int com = 0, offset = 0;
    return decode(base, com, offset) ? serial_line_round_trip_seconds(com) : 0.0;
}

void serial_set_device(int port, const char* name) {
    // Ports count from 1 here, the serial line's index from 0; other numbers are ignored.
    if (port >= 1 && port <= 4) serial_line_set_device(port - 1, name);
}

} // namespace telvyra
