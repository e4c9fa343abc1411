// The chosen COM port's UART, reached through its registers.
#include "link/serial_port.h"

#include "line/uart.h"

namespace telvyra {

void SerialPort::choose(int com) {
    if (com >= 0 && com < COM_PORTS) base_ = COM_BASES[com];
}

void SerialPort::initialize() {
    write_register(UART_LCR, LCR_DLAB | LCR_8N1);
    if (rate_ >= 0 && rate_ < LINE_RATE_COUNT) {
        const uint16_t divisor = LINE_RATES[rate_].divisor;
        write_register(UART_RBR_THR_DLL, static_cast<uint8_t>(divisor & 0xFF));
        write_register(UART_IER_DLM, static_cast<uint8_t>(divisor >> 8));
    }
    write_register(UART_LCR, LCR_8N1);
    write_register(UART_IER_DLM, 0);
    write_register(UART_MCR, 0);
    if (has_byte()) receive();
}

bool SerialPort::can_send() const {
    return (read_register(UART_LSR) & LSR_THR_EMPTY) != 0;
}

void SerialPort::send(uint8_t byte) {
    write_register(UART_RBR_THR_DLL, byte);
}

bool SerialPort::has_byte() const {
    return (read_register(UART_LSR) & LSR_DATA_READY) != 0;
}

uint8_t SerialPort::receive() {
    return read_register(UART_RBR_THR_DLL);
}

const char* SerialPort::name() const {
    static constexpr const char* NAMES[COM_PORTS] = {"COM1", "COM2", "COM3", "COM4"};
    for (int com = 0; com < COM_PORTS; ++com)
        if (base_ == COM_BASES[com]) return NAMES[com];
    return "COM?";
}

const char* SerialPort::problem_reason() const {
    return serial_problem_reason(base_);
}
const char* SerialPort::problem_name() const {
    return serial_problem_name(base_);
}
bool SerialPort::is_network() const {
    return serial_is_network(base_);
}
double SerialPort::round_trip_seconds() const {
    return serial_round_trip_seconds(base_);
}

uint8_t SerialPort::read_register(int offset) const {
    return inportb(static_cast<uint16_t>(base_ + offset));
}

void SerialPort::write_register(int offset, uint8_t value) {
    outportb(static_cast<uint16_t>(base_ + offset), value);
}

} // namespace telvyra
