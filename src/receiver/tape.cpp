// The TAPE commands: the tape-recorder relay.
#include "receiver/tape.h"

#include "receiver/command_rules.h"

namespace telvyra {

CommandResult enable_tape_recorder(Receiver& rx) {
    return vendor_command(rx, sub_command::TAPE_ON);
}
CommandResult disable_tape_recorder(Receiver& rx) {
    return vendor_command(rx, sub_command::TAPE_OFF);
}

} // namespace telvyra
