#include "receiver/tape.h"

#include "receiver/command_rules.h"

namespace telvyra {

int16_t Enable_tape_recorder() {
    return vendor_command(0x03);
}
int16_t Disable_tape_recorder() {
    return vendor_command(0x04);
}

} // namespace telvyra
