// The virtual 8250s: the registers each COM base decodes, over the serial line behind it.
#include "line/uart.h"

#include "line/serial_line.h"
#include "line/uart_registers.h"

namespace telvyra {

namespace {

// The bytes the program last wrote, so that they read back. Line status and received data are not
// kept here but asked of the serial line at each read, and nothing acts on ier.
struct Virtual8250 {
    uint8_t lcr = 0, dll = 0, dlm = 0, ier = 0, mcr = 0;
};

Virtual8250 uarts[COM_PORTS];

// Which COM port a register address belongs to, and the register's offset.
bool decode(uint16_t port, int& com, int& offset) {
    // The ranges do not overlap, so at most one base matches: 0x2FD lies in 0x2F8 to 0x2FF and
    // gives com 1, offset 5. On false, com and offset stay unchanged.
    for (int i = 0; i < COM_PORTS; ++i) {
        if (port >= COM_BASES[i] && port < COM_BASES[i] + UART_REGISTER_COUNT) {
            com = i;
            offset = port - COM_BASES[i];
            return true;
        }
    }
    return false;
}

void apply_line_settings(int com) {
    const Virtual8250& u = uarts[com];
    // With dll 0x0C and dlm 0 the divisor is 12, and 115200 / 12 gives 9600 baud. A divisor of 0,
    // as at the start, becomes rate 0 rather than a division by zero.
    const int divisor = u.dll | (u.dlm << 8);
    const long baud = divisor == 0 ? 0 : UART_CLOCK_RATE / divisor;
    // The mask drops the latch bit and the break bit, leaving word length, stop bits and parity to
    // compare.
    const bool format8n1 = (u.lcr & 0x3F) == LCR_8N1;
    serial_line_configure(com, baud, format8n1, (u.mcr & MCR_DTR) != 0, (u.mcr & MCR_RTS) != 0);
}

} // namespace

uint8_t inportb(uint16_t port) {
    int com = 0, offset = 0;
    if (!decode(port, com, offset)) return 0xFF; // no device on this address
    Virtual8250& u = uarts[com];
    const bool dlab = (u.lcr & LCR_DLAB) != 0;
    switch (offset) {
    case UART_RBR_THR_DLL:
        return dlab ? u.dll : serial_line_read(com);
    case UART_IER_DLM:
        return dlab ? u.dlm : u.ier;
    case UART_LCR:
        return u.lcr;
    case UART_MCR:
        return u.mcr;
    case UART_LSR: {
        uint8_t lsr = 0;
        if (serial_line_has_byte(com)) lsr |= LSR_DATA_READY;
        // Both transmit bits follow one answer, so they are set or clear together.
        if (serial_line_can_write(com)) lsr |= LSR_THR_EMPTY | LSR_TRANSMITTER_EMPTY;
        return lsr;
    }
    default:
        return 0;
    }
}

void outportb(uint16_t port, uint8_t value) {
    int com = 0, offset = 0;
    if (!decode(port, com, offset)) return;
    Virtual8250& u = uarts[com];
    const bool dlab = (u.lcr & LCR_DLAB) != 0;
    switch (offset) {
    case UART_RBR_THR_DLL:
        if (dlab)
            u.dll = value;
        else
            serial_line_write(com, value);
        break;
    case UART_IER_DLM:
        if (dlab)
            u.dlm = value;
        else
            u.ier = value;
        break;
    case UART_LCR:
        u.lcr = value;
        // With the latch still open the divisor may be half written, so this write leaves the line
        // alone until the latch closes.
        if ((value & LCR_DLAB) == 0) apply_line_settings(com); // the rate is latched
        break;
    case UART_MCR:
        u.mcr = value;
        // DTR and RTS go out at once, along with the current rate and format.
        apply_line_settings(com);
        break;
    default:
        break;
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

} // namespace telvyra
