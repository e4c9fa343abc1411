// The program's state as its fuzz targets set it up and judge it: the unit tests' program rig,
// built afresh as the search leaves it, and the checks of what must hold of it.
#pragma once
#include "program_rig.h"

namespace telvyra::fuzz {

// A new rig (its console blank, on its own doubles: clock at 0, COM1, no key waiting, no failure
// counted, address 80) is given the identity of the given mode, recognised.
void recognise_identity(test::ProgramRig& rig, bool emulation);

// The received bytes inside their buffer with no FE among them (a FE always starts the frame
// again), and the failure count within its limit.
void check_link_state(const Link& link);

// Every text of the receiver's picture terminated within its size, with the length and the
// characters its decoder can give; the DTMF line as long as it says; the identity known.
void check_receiver_state(const ReceiverPicture& picture);

// The operating screen shows the picture: the frequency (unless it is being typed) and the
// DTMF line where the refresh writes them. Holds right after a refresh.
void check_screen_shows_state(const test::ProgramRig& rig);

} // namespace telvyra::fuzz
