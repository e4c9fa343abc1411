// TAPE: the tape-recorder relay.
#pragma once

#include "receiver/receiver.h"
#include "receiver/results.h"

namespace telvyra {

CommandResult enable_tape_recorder(Receiver& rx);
CommandResult disable_tape_recorder(Receiver& rx);

} // namespace telvyra
