// A POSIX serial device behind a COM port: opened exclusively, raw, without becoming the
// controlling terminal and without blocking; opened again about once a second while it fails.
// com is 0 to 3 for COM1 to COM4; the device is TELVYRA_COM1 to TELVYRA_COM4 when set, else
// /dev/ttyS0 to /dev/ttyS3.
#pragma once
#include <cstdint>

namespace telvyra {

// The first call for a port opens its device; later calls change the line settings.
void device_configure(int com, long baud, bool format8n1, bool dtr, bool rts);
bool device_can_write(int com);
void device_write(int com, uint8_t byte);
bool device_has_byte(int com);
uint8_t device_read(int com);
// One line such as "COM1: /dev/ttyUSB0: Permission denied"; empty while the device works.
const char* device_problem(int com);
// The descriptors to wait on in the sleeping end of a pass: fills fds (read interest, plus
// write interest in want_write when a byte waits to go out), returns how many.
int device_poll_descriptors(int* fds, bool* want_write, int max);
// True while a received byte waits in a buffer: the wait loop then has work and must not sleep.
bool device_input_buffered();
// What poll() reported for one of those descriptors, for the next device_service().
void device_note_poll_events(int fd, short revents);
// Services the devices after a wait, as poll() reported them: sends a held byte the device can
// take now, reads what arrived (giving up a device that has gone), retries opens that are due.
void device_service();
// Releases the exclusive hold on every open device (at shutdown); nothing is opened again
// until a port is configured anew.
void device_close_all();

} // namespace telvyra
