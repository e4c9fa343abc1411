// The MODES commands: modulation, data decoder, scan, store and the emulation switch.
#include "receiver/modes.h"

#include "receiver/command_rules.h"
#include "receiver/identity.h"
#include "receiver/switch_guard.h"

namespace telvyra {

namespace {

// Most commands here only send a setting and report whether it was acknowledged; they leave the
// picture alone, so the new modulation, decoder or scan state shows there only after read_mode or
// read_status. The emulation switch goes further and reads the identity back, because later status
// reads depend on it.
CommandResult set_modulation(Receiver& rx, uint8_t mode) {
    const uint8_t body[] = {command_code::WRITE_MODE, mode};
    return acknowledged_command(rx, body, sizeof body);
}

} // namespace

CommandResult enable_am_mode(Receiver& rx) {
    return set_modulation(rx, mode_byte::AM);
}
CommandResult enable_nfm_mode(Receiver& rx) {
    return set_modulation(rx, mode_byte::NARROW_FM);
}
CommandResult enable_wfm_mode(Receiver& rx) {
    return set_modulation(rx, mode_byte::WIDE_FM);
}
CommandResult enable_dcs_mode(Receiver& rx) {
    return vendor_command(rx, sub_command::DATA_DECODER, setting::DCS_DECODER);
}
CommandResult enable_ltr_mode(Receiver& rx) {
    return vendor_command(rx, sub_command::DATA_DECODER, setting::LTR_DECODER);
}
CommandResult enable_scan_mode(Receiver& rx) {
    return vendor_command(rx, sub_command::SCAN, setting::ON);
}
CommandResult disable_scan_mode(Receiver& rx) {
    return vendor_command(rx, sub_command::SCAN, setting::OFF);
}

CommandResult store_operating_parameters(Receiver& rx) {
    return vendor_command(rx, sub_command::STORE);
}

CommandResult switch_telvyra_mode(Receiver& rx) {
    uint8_t body[2 + sizeof SWITCH_GUARD + 1] = {command_code::VENDOR, sub_command::SWITCH_MODE};
    for (unsigned i = 0; i < sizeof SWITCH_GUARD; ++i)
        body[2 + i] = SWITCH_GUARD[i];
    // The target is the last byte, behind the guard bytes. An unknown identity asks for native
    // mode, since only a known native receiver is sent to emulation.
    body[sizeof body - 1] =
        rx.picture.identity == Identity::native ? setting::TO_EMULATION : setting::TO_NATIVE;
    const CommandResult result = acknowledged_command(rx, body, sizeof body);
    if (result != CommandResult::acknowledged) return result;
    // Success is therefore reported as valid, not acknowledged. If this read fails, the picture
    // keeps the old identity although the switch was acknowledged.
    return read_identity(rx);
}

} // namespace telvyra
