#pragma once

namespace telvyra {

// The port dialog: the operator chooses COM1 to COM4 (or keeps the port with Enter); then the
// UART is programmed. The console's window is left on the dialog box.
void select_port();
// The port chosen before the start, 1 to 4 for COM1 to COM4, in place of the dialog: the UART
// is programmed as at the dialog's end.
void use_port(int com_number);

} // namespace telvyra
