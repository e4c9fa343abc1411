// A POSIX serial device behind a COM port: opened exclusively, raw, without becoming the
// controlling terminal and without blocking; opened again about once a second while it fails.
#pragma once
#include <cstdint>

namespace telvyra {

void device_configure(int com, long baud, bool format8n1, bool dtr, bool rts);
bool device_can_write(int com);
void device_write(int com, uint8_t byte);
bool device_has_byte(int com);
uint8_t device_read(int com);
const char* device_problem(int com);
// The descriptors to wait on in the sleeping end of a pass: fills fds (read interest, plus
// write interest in want_write when a byte waits to go out), returns how many.
int device_poll_descriptors(int* fds, bool* want_write, int max);
// Services the devices after a wait: reads what arrived, retries opens that are due.
void device_service();
// Releases the exclusive hold on every open device (at shutdown).
void device_close_all();

} // namespace telvyra
