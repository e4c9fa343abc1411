// TONES: the CTCSS, DCS, DTMF and LTR decoders.
#pragma once

#include "receiver/receiver.h"
#include "receiver/results.h"

namespace telvyra {

CommandResult Read_CTCSS(Receiver& rx);
CommandResult Read_DCS(Receiver& rx);
CommandResult Read_DTMF_digit(Receiver& rx);
CommandResult Read_LTR_data(Receiver& rx);

} // namespace telvyra
