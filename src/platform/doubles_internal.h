// The platform services' side of the test doubles (see doubles.h for the tests' side).
#pragma once
#include <cstdint>

namespace telvyra {

void double_idle();
double double_clock_ms();
void double_calendar(char out[25]);
bool double_key_waiting();
uint16_t double_read_key();
void double_wait_for_key();
void double_serial_configure(long baud, bool dtr, bool rts);
void double_serial_write(uint8_t byte);
bool double_serial_has_byte();
uint8_t double_serial_read();

} // namespace telvyra
