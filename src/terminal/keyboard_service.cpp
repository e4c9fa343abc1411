// The PC keyboard service on the terminal's keys.
#include "platform/keyboard_service.h"

#include "platform/key_wait.h"
#include "platform/poll_wait.h"
#include "platform/terminal_keys.h"

namespace telvyra {

bool keyboard_key_waiting() {
    return terminal_key_waiting();
}

uint16_t keyboard_read_key() {
    return terminal_read_key();
}

void wait_for_key() {
    poll_wait_for_key();
}

} // namespace telvyra
