// The program's keyboard on the terminal's keys and the poll loop's blocking wait.
#include "host/poll_wait.h"
#include "terminal/keyboard.h"
#include "terminal/terminal.h"
#include "terminal/terminal_keys.h"

namespace telvyra {

bool TerminalKeyboard::key_waiting() {
    return terminal_.key_waiting();
}

uint16_t TerminalKeyboard::read_key() {
    return terminal_.read_key();
}

uint16_t TerminalKeyboard::wait_key() {
    terminal_.flush();
    while (!terminal_.key_waiting()) loop_.wait_for_key();
    const uint16_t key = terminal_.read_key();
    if (key == PC_KEY_CTRL_X && terminal_.too_small()) terminal_.exit_key();
    return key;
}

} // namespace telvyra
