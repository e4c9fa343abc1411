// The device that stands behind each COM port: the one the command line named for it, else the
// one TELVYRA_COM1 to TELVYRA_COM4 names, else /dev/ttyS0 to /dev/ttyS3, the Linux names of
// the PC's ports. com is 0 to 3 for COM1 to COM4.
#pragma once
#include <string>

#include "line/com_ports.h"

namespace telvyra {

class PortDeviceNames {
  public:
    // Names the device of a port for this run, before the port is first configured; the name
    // goes on as written (a path, tcp:HOST:PORT or rfc2217:HOST:PORT). "" names none.
    void name(int com, const std::string& device);
    std::string device(int com) const;
    // Where device() took the name from, for messages: "the DEVICE named", "TELVYRA_COM1",
    // or "the default".
    std::string origin(int com) const;

  private:
    std::string named_[COM_PORTS]; // what the command line named, port by port
};

} // namespace telvyra
