// The port dialog: the operator chooses COM1 to COM4 (or keeps the port with Enter); then the
// UART is programmed.
#pragma once

#include "link/serial_port.h"
#include "terminal/keyboard.h"

namespace telvyra {

// The console's window is left on the dialog box.
void choose_port(SerialPort& port, Keyboard& keyboard);

// The start of the operating screen: the port dialog (unless the command line chose the port:
// com 0 to 3) and the UART programmed once more, then the full-screen window, the frame and its
// heading.
void set_up_port_and_frame(SerialPort& port, Keyboard& keyboard, int chosen_com = -1);

} // namespace telvyra
