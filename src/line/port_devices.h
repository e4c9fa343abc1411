// The device that stands behind each COM port: the one the command line named for it, else the
// one TELVYRA_COM1 to TELVYRA_COM4 names, else /dev/ttyS0 to /dev/ttyS3, the Linux names of
// the PC's ports. com is 0 to 3 for COM1 to COM4.
#pragma once
#include <string>

namespace telvyra {

// Names the device of a port for this run, before the port is first configured; the name goes
// on as written (a path, tcp:HOST:PORT or rfc2217:HOST:PORT).
void port_device_name(int com, const std::string& device);
std::string port_device(int com);
// Where port_device() took the name from, for messages: "the DEVICE named", "TELVYRA_COM1",
// or "the default".
std::string port_device_origin(int com);

} // namespace telvyra
