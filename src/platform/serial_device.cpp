// Placeholder until the termios backend lands.
#include "platform/serial_device.h"
namespace telvyra {
void device_configure(int, long, bool, bool, bool) {}
bool device_can_write(int) { return true; }
void device_write(int, uint8_t) {}
bool device_has_byte(int) { return false; }
uint8_t device_read(int) { return 0; }
const char* device_problem(int) { return ""; }
int device_poll_descriptors(int*, bool*, int) { return 0; }
void device_service() {}
void device_close_all() {}
} // namespace telvyra
