// The COM port the program talks through: its choice, the programming of its UART and the
// register reads and writes of one byte at a time.
#pragma once
#include <cstdint>

#include "line/uart_registers.h"

namespace telvyra {

// The rates the UART can be programmed to, by rate index; index 0, 9600 baud, is the one used.
struct LineRate {
    long baud;
    uint16_t divisor;
};
constexpr LineRate LINE_RATES[] = {{9600, 12}, {4800, 24}, {2400, 48}, {1200, 96}, {300, 384}};
constexpr int LINE_RATE_COUNT = sizeof LINE_RATES / sizeof LINE_RATES[0];

class SerialPort {
  public:
    // com is 0 to 3 for COM1 to COM4; another value leaves the choice as it is.
    void choose(int com);
    uint16_t base() const { return base_; }
    // A rate index outside the table leaves the divisor the UART holds.
    void set_rate(int index) { rate_ = index; }

    // The chosen rate, 8N1, no interrupts, modem lines off; a byte left waiting is dropped.
    void initialize();

    bool can_send() const;
    void send(uint8_t byte);
    bool has_byte() const;
    uint8_t receive();
    // "COM1" to "COM4".
    const char* name() const;
    // Why the port's line is not usable right now, or an empty text; and the name of the
    // device it is about ("" when it is about the name's variable).
    const char* problem_reason() const;
    const char* problem_name() const;
    // A line across a network (tcp:, rfc2217:), and its measured round trip in seconds.
    bool is_network() const;
    double round_trip_seconds() const;

  private:
    uint8_t read_register(int offset) const;
    void write_register(int offset, uint8_t value);

    uint16_t base_ = COM_BASES[0];
    int rate_ = 0;
};

} // namespace telvyra
