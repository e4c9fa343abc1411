// The TAPE commands: the tape-recorder relay.
#include "receiver/tape.h"

#include "receiver/command_rules.h"

namespace telvyra {

CommandResult enable_tape_recorder(Receiver& rx) {
    return vendor_command(rx, 0x03);
}
CommandResult disable_tape_recorder(Receiver& rx) {
    return vendor_command(rx, 0x04);
}

} // namespace telvyra
