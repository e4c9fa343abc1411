// MODES: modulation, data decoder, scan, store and the native / emulation switch.
#pragma once

#include "receiver/receiver.h"
#include "receiver/results.h"

namespace telvyra {

CommandResult enable_am_mode(Receiver& rx);
CommandResult enable_nfm_mode(Receiver& rx);
CommandResult enable_wfm_mode(Receiver& rx);
CommandResult enable_dcs_mode(Receiver& rx);
CommandResult enable_ltr_mode(Receiver& rx);
CommandResult enable_scan_mode(Receiver& rx);
CommandResult disable_scan_mode(Receiver& rx);
CommandResult store_operating_parameters(Receiver& rx);
// After an acknowledged switch the receiver's new identity is read, which sets the picture's.
CommandResult switch_telvyra_mode(Receiver& rx);

} // namespace telvyra
