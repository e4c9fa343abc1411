// The port dialog's box and texts: the choices COM1 to COM4 and the prompt.
#pragma once

namespace telvyra {

// The console's window is left on the dialog box, white selected for the prompt.
void draw_port_dialog();

} // namespace telvyra
