// MODES: modulation, data decoder, scan, store and the native / emulation switch.
#pragma once
#include <cstdint>

namespace telvyra {

int16_t Enable_AM_mode();
int16_t Enable_NFM_mode();
int16_t Enable_WFM_mode();
int16_t Enable_DCS_mode();
int16_t Enable_LTR_mode();
int16_t Enable_scan_mode();
int16_t Disable_scan_mode();
int16_t Store_operating_parameters();
int16_t Switch_Telvyra_mode();

} // namespace telvyra
