// The frame of the operating screen, drawn once per run, and the blanking of its working areas.
#pragma once

namespace telvyra {

class Console;

// The full-screen window, cleared, the frame and its heading.
void draw_frame_and_heading(Console& console);
void draw_border(Console& console);
// Blanks the key legend, the value zone and the DTMF line in the selected colours; the frame,
// the heading and the status line are left as they are.
void clear_working_areas(Console& console);

} // namespace telvyra
