// The frame of the operating screen, drawn once per run, and the blanking of its working areas.
#pragma once
#include <cstdint>

namespace telvyra {

extern int16_t bordercolor; // colour of the frame's lines

// Port dialog and UART, then the full-screen window, the frame and its heading. A port chosen
// before the start (1 to 4; 0 for none) takes the dialog's place.
void Initialize(int chosen_port = 0);
void border();
// Blanks the key legend, the value zone and the DTMF line in the selected colours; the frame,
// the heading and the status line are left as they are.
void clr_ol_fields();

} // namespace telvyra
