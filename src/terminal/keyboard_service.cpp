// The PC keyboard service on the terminal's keys.
#include "terminal/keyboard_service.h"

#include "host/poll_wait.h"
#include "terminal/key_wait.h"
#include "terminal/terminal_keys.h"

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
