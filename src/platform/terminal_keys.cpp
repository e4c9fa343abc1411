// Placeholder until the ncurses keyboard lands.
#include "platform/terminal_keys.h"
namespace telvyra {
bool terminal_key_waiting() { return false; }
uint16_t terminal_read_key() { return 0; }
uint16_t pc_key_code(bool, uint32_t) { return 0; }
} // namespace telvyra
