#include "receiver/modes.h"

#include "link/result_codes.h"
#include "receiver/command_rules.h"
#include "receiver/identity.h"
#include "receiver/switch_guard.h"

namespace telvyra {

namespace {

constexpr uint8_t SET_MODE = 0x06;
constexpr uint8_t SWITCH_SUB_COMMAND = 0xD2;
constexpr uint8_t TO_EMULATION = 0x01, TO_NATIVE = 0x00;

int16_t set_modulation(uint8_t mode_byte) {
    const uint8_t body[] = {SET_MODE, mode_byte};
    return acknowledged_command(body, sizeof body);
}

} // namespace

int16_t Enable_AM_mode() {
    return set_modulation(0x02);
}
int16_t Enable_NFM_mode() {
    return set_modulation(0x05);
}
int16_t Enable_WFM_mode() {
    return set_modulation(0x06);
}
int16_t Enable_DCS_mode() {
    return vendor_command(0x11, 0x00);
}
int16_t Enable_LTR_mode() {
    return vendor_command(0x11, 0x01);
}
int16_t Enable_scan_mode() {
    return vendor_command(0x18, 0x01);
}
int16_t Disable_scan_mode() {
    return vendor_command(0x18, 0x00);
}

int16_t Store_operating_parameters() {
    return vendor_command(0xD3);
}

// After an acknowledged switch the receiver reports its new identity, which sets device.
int16_t Switch_Telvyra_mode() {
    uint8_t body[2 + sizeof SWITCH_GUARD + 1] = {VENDOR_CODE, SWITCH_SUB_COMMAND};
    for (unsigned i = 0; i < sizeof SWITCH_GUARD; ++i)
        body[2 + i] = SWITCH_GUARD[i];
    body[sizeof body - 1] = device == DEVICE_NATIVE ? TO_EMULATION : TO_NATIVE;
    const int16_t result = acknowledged_command(body, sizeof body);
    if (result != RESULT_OK) return result;
    return read_id();
}

} // namespace telvyra
