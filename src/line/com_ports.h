// The PC's serial ports: COM1 to COM4, numbered 0 to 3 in the program.
#pragma once

namespace telvyra {

constexpr int COM_PORTS = 4;
constexpr const char* COM_PORT_NAMES[COM_PORTS] = {"COM1", "COM2", "COM3", "COM4"};

} // namespace telvyra
