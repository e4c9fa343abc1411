// The sleeping end of each pass of the wait loop on the real terminal and devices.
#include "platform/idle.h"

#include "platform/poll_wait.h"
#include "platform/serial_line.h"
#include "platform/terminal.h"

namespace telvyra {

void platform_idle() {
    const bool wrote = serial_line_take_written_flag();
    terminal_flush_coalesced();
    poll_wait(!wrote);
}

} // namespace telvyra
