// What must hold of the simulated receiver whatever it was sent or told: its state in range and
// its answer to each of the program's queries one the program can take.
#pragma once
#include "line_protocol.h"
#include "model/peer.h"

namespace telvyra::fuzz {

// Volume, squelch, mode, scan channel and frequency within what the receiver can hold.
void check_model_state(const sim::ReceiverModel& model);

// Sends frame (FE FE .. FD) through the peer at time now and checks what comes back: the echo
// when the line echoes, at most one reply, none to a frame for someone else, and that reply one
// the receiver may give unless the line's garble fault damaged it on purpose.
void check_peer_answer(sim::Peer& peer, const Bytes& frame, double now);

} // namespace telvyra::fuzz
