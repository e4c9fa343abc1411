// The receiver's identity: native Telvyra mode or ZR418 emulation mode.
#pragma once

#include "receiver/receiver.h"
#include "receiver/results.h"

namespace telvyra {

// One attempt of the wait loop, outside the failure count: the device search. link_failed
// when that attempt got no reply.
CommandResult query_identity_once(Receiver& rx);
// Through the failure count, as every command: after the emulation switch.
CommandResult read_identity(Receiver& rx);

} // namespace telvyra
