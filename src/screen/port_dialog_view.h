// The port dialog's box and texts: the choices COM1 to COM4, the device each stands for, and
// the prompt.
#pragma once
#include <array>
#include <string>

#include "line/com_ports.h"

namespace telvyra {

class Console;

// The device behind each COM port, COM1 first, as it is to be shown.
using PortDevices = std::array<std::string, COM_PORTS>;

// The console's window is left on the dialog box, white selected for the prompt.
void draw_port_dialog(Console& console, const PortDevices& devices);

} // namespace telvyra
