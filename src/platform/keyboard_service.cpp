/*
 * Routes each key check, read and wait to the test doubles when active, otherwise to the terminal.
 */
#include "platform/keyboard_service.h"

#include "platform/doubles.h"
#include "platform/doubles_internal.h"
#include "platform/key_wait.h"
#include "platform/poll_wait.h"
#include "platform/terminal_keys.h"

namespace telvyra {

bool keyboard_key_waiting() {
    return platform_doubles_active() ? double_key_waiting() : terminal_key_waiting();
}

uint16_t keyboard_read_key() {
    return platform_doubles_active() ? double_read_key() : terminal_read_key();
}

// Can return with no key waiting, after a signal for instance, so console_read_key calls it in a
// loop.
void wait_for_key() {
    if (platform_doubles_active())
        double_wait_for_key();
    else
        poll_wait_for_key();
}

} // namespace telvyra
