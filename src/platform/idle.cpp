#include "platform/idle.h"

#include "platform/doubles.h"
#include "platform/doubles_internal.h"
#include "platform/poll_wait.h"
#include "platform/serial_line.h"
#include "platform/terminal.h"

namespace telvyra {

void platform_idle() {
    const bool wrote = serial_line_take_written_flag();
    if (platform_doubles_active()) {
        double_idle();
        return;
    }
    terminal_flush_coalesced();
    poll_wait(!wrote);
}

} // namespace telvyra
