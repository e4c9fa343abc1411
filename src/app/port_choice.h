// The port dialog: the operator chooses COM1 to COM4 (or keeps the port with Enter); then the
// UART is programmed.
#pragma once

#include "app/command_line.h"
#include "link/serial_port.h"

namespace telvyra {

// The console's window is left on the dialog box.
void choose_port(SerialPort& port);

// The port the command line chose, 1 to 4 for COM1 to COM4, or 0 when the dialog is to ask;
// a DEVICE named becomes the device behind COM1.
int port_chosen_by(const ProgramOptions& options);

// The start of the operating screen: the port dialog (or the port chosen beforehand, 1 to 4,
// programmed as at the dialog's end) and the UART programmed once more, then the full-screen
// window, the frame and its heading.
void set_up_port_and_frame(SerialPort& port, int chosen_port = 0);

} // namespace telvyra
