// The devices behind the COM ports: each port's device name, the transport that carries its
// line, the bytes received and not yet read, and the frame being written. A port whose line
// fails is opened again about once a second. com is 0 to 3 for COM1 to COM4; the device is the
// one port_devices names for it.
#pragma once
#include <cstdint>

namespace telvyra {

// The first call for a port opens its device; later calls change the line settings.
void device_configure(int com, long baud, bool format8n1, bool dtr, bool rts);
bool device_can_write(int com);
// The program writes a frame byte by byte; the line gets it whole, in one write, at its end
// (FD), as a UART sends a frame's bytes back to back.
void device_write(int com, uint8_t byte);
bool device_has_byte(int com);
uint8_t device_read(int com);
// What is wrong with the device, in its parts (the screen composes and shortens the line): the
// device's name ("" when the reason is about the name's variable) and the reason, such as
// "Permission denied". Both "" while the device works.
const char* device_problem_name(int com);
const char* device_problem_reason(int com);
// A network line (tcp:, rfc2217:) and its measured round trip in seconds (0 when unknown).
bool device_is_network(int com);
double device_round_trip_seconds(int com);
// The descriptors to wait on in the sleeping end of a pass: fills fds (read interest, plus
// write interest in want_write when bytes wait to go out or a connection is being made),
// returns how many.
int device_poll_descriptors(int* fds, bool* want_write, int max);
// True while a received byte waits in a buffer: the wait loop then has work and must not sleep.
bool device_input_buffered();
// Hands over what has been written of a frame without its end yet: the wait is about to sleep.
void device_flush_partial_frames();
// What poll() reported for one of those descriptors, for the next device_service().
void device_note_poll_events(int fd, short revents);
// Services the devices after a wait, as poll() reported them: sends what waits and the device
// can take now, reads what arrived (giving up a line that has gone), retries opens that are due.
void device_service();
// Releases every open device (at shutdown); nothing is opened again until a port is
// configured anew.
void device_close_all();

} // namespace telvyra
