// TONES: the CTCSS, DCS, DTMF and LTR decoders.
#pragma once

#include "receiver/receiver.h"
#include "receiver/results.h"

namespace telvyra {

CommandResult read_ctcss(Receiver& rx);
CommandResult read_dcs(Receiver& rx);
CommandResult read_dtmf_digit(Receiver& rx);
CommandResult read_ltr_data(Receiver& rx);

} // namespace telvyra
