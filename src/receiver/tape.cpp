#include "receiver/tape.h"

#include "receiver/command_rules.h"

namespace telvyra {

namespace {

int16_t relay_command(uint8_t sub_command) {
    const uint8_t body[] = {0x7F, sub_command};
    return acknowledged_command(body, sizeof body);
}

} // namespace

int16_t Enable_tape_recorder() {
    return relay_command(0x03);
}
int16_t Disable_tape_recorder() {
    return relay_command(0x04);
}

} // namespace telvyra
