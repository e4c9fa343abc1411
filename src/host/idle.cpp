// The sleeping end of each pass of the wait loop on the real terminal and devices.
#include "host/idle.h"

#include "host/poll_wait.h"

namespace telvyra {

void platform_idle(bool sleep_allowed, int32_t due_tick) {
    poll_wait(sleep_allowed, due_tick);
}

} // namespace telvyra
