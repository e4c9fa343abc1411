// The program's keyboard on the terminal's keys and the poll loop's blocking wait.
#include "host/poll_wait.h"
#include "terminal/keyboard.h"
#include "terminal/terminal_keys.h"

namespace telvyra {

bool TerminalKeyboard::key_waiting() {
    return terminal_key_waiting();
}

uint16_t TerminalKeyboard::read_key() {
    return terminal_read_key();
}

void TerminalKeyboard::wait_for_key() {
    poll_wait_for_key();
}

} // namespace telvyra
