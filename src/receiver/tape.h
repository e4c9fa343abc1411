// TAPE: the tape-recorder relay.
#pragma once

#include "receiver/receiver.h"
#include "receiver/results.h"

namespace telvyra {

CommandResult Enable_tape_recorder(Receiver& rx);
CommandResult Disable_tape_recorder(Receiver& rx);

} // namespace telvyra
