// MODES: modulation, data decoder, scan, store and the native / emulation switch.
#pragma once

#include "receiver/receiver.h"
#include "receiver/results.h"

namespace telvyra {

CommandResult Enable_AM_mode(Receiver& rx);
CommandResult Enable_NFM_mode(Receiver& rx);
CommandResult Enable_WFM_mode(Receiver& rx);
CommandResult Enable_DCS_mode(Receiver& rx);
CommandResult Enable_LTR_mode(Receiver& rx);
CommandResult Enable_scan_mode(Receiver& rx);
CommandResult Disable_scan_mode(Receiver& rx);
CommandResult Store_operating_parameters(Receiver& rx);
// After an acknowledged switch the receiver's new identity is read, which sets the picture's.
CommandResult Switch_Telvyra_mode(Receiver& rx);

} // namespace telvyra
