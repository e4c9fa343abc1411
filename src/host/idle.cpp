// The sleeping end of each pass of the wait loop on the real terminal and devices.
#include "host/idle.h"

#include "host/poll_wait.h"
#include "line/serial_line.h"

namespace telvyra {

void platform_idle(int32_t due_tick) {
    poll_wait(!serial_line_take_written_flag(), due_tick);
}

} // namespace telvyra
