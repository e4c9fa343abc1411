// The chosen COM port and the programming of its UART.
#pragma once
#include <cstdint>

namespace telvyra {

extern int16_t base; // I/O base address of the chosen COM port
extern int16_t rate; // line-rate index; 0 is 9600 baud

void initialize_port(); // 9600 baud, 8N1, no interrupts, modem lines off
// The chosen port's name, "COM1" to "COM4".
const char* port_name();
// Why the chosen port's line is not usable right now, or an empty text; and the name of the
// device it is about ("" when it is about the name's variable).
const char* port_problem_reason();
const char* port_problem_name();

} // namespace telvyra
