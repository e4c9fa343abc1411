#pragma once

namespace telvyra {

// The port dialog: the operator chooses COM1 to COM4 (or keeps the port with Enter); then the
// UART is programmed. The console's window is left on the dialog box.
void select_port();

} // namespace telvyra
