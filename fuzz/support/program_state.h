// The program's state as its fuzz targets set it up and judge it: the link and the receiver's
// picture reset to what the search leaves behind, and the checks of what must hold of both.
#pragma once

namespace telvyra::fuzz {

// The platform's test doubles in place, the clock at 0, COM1, no key waiting, the link as the
// search leaves it (address 80, no failure counted) and the receiver's picture as at start,
// with the identity of the given mode recognised.
void reset_program(bool emulation);

// Indices of the frame buffers and the keyboard buffer inside their buffers, the failure count
// 0 to 5, and no FE held in response (a FE always starts the frame again).
void check_link_state();

// Every text of the receiver's picture terminated within its size, with the length and the
// characters its decoder can give; the DTMF line as long as its pointer says; modes known.
void check_receiver_state();

// The operating screen shows the picture: the frequency (unless it is being typed) and the
// DTMF line where the refresh writes them. Holds right after a refresh.
void check_screen_shows_state();

} // namespace telvyra::fuzz
