// The MODES commands: modulation, data decoder, scan, store and the emulation switch.
#include "receiver/modes.h"

#include "receiver/command_rules.h"
#include "receiver/identity.h"
#include "receiver/switch_guard.h"

namespace telvyra {

namespace {

constexpr uint8_t SET_MODE = 0x06;
constexpr uint8_t SWITCH_SUB_COMMAND = 0xD2;
constexpr uint8_t TO_EMULATION = 0x01, TO_NATIVE = 0x00;

CommandResult set_modulation(Receiver& rx, uint8_t mode_byte) {
    const uint8_t body[] = {SET_MODE, mode_byte};
    return acknowledged_command(rx, body, sizeof body);
}

} // namespace

CommandResult enable_am_mode(Receiver& rx) {
    return set_modulation(rx, 0x02);
}
CommandResult enable_nfm_mode(Receiver& rx) {
    return set_modulation(rx, 0x05);
}
CommandResult enable_wfm_mode(Receiver& rx) {
    return set_modulation(rx, 0x06);
}
CommandResult enable_dcs_mode(Receiver& rx) {
    return vendor_command(rx, 0x11, 0x00);
}
CommandResult enable_ltr_mode(Receiver& rx) {
    return vendor_command(rx, 0x11, 0x01);
}
CommandResult enable_scan_mode(Receiver& rx) {
    return vendor_command(rx, 0x18, 0x01);
}
CommandResult disable_scan_mode(Receiver& rx) {
    return vendor_command(rx, 0x18, 0x00);
}

CommandResult store_operating_parameters(Receiver& rx) {
    return vendor_command(rx, 0xD3);
}

CommandResult switch_telvyra_mode(Receiver& rx) {
    uint8_t body[2 + sizeof SWITCH_GUARD + 1] = {VENDOR_CODE, SWITCH_SUB_COMMAND};
    for (unsigned i = 0; i < sizeof SWITCH_GUARD; ++i)
        body[2 + i] = SWITCH_GUARD[i];
    body[sizeof body - 1] = rx.picture.identity == Identity::native ? TO_EMULATION : TO_NATIVE;
    const CommandResult result = acknowledged_command(rx, body, sizeof body);
    if (result != CommandResult::acknowledged) return result;
    return read_identity(rx);
}

} // namespace telvyra
