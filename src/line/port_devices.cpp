// The names behind the four COM ports, and the one place that reads their variables.
#include "line/port_devices.h"

#include <cstdlib>

#include "line/com_ports.h"

namespace telvyra {

namespace {

constexpr const char* DEFAULT_DEVICES[COM_PORTS] = {"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2",
                                                    "/dev/ttyS3"};
constexpr const char* DEVICE_VARIABLES[COM_PORTS] = {"TELVYRA_COM1", "TELVYRA_COM2",
                                                     "TELVYRA_COM3", "TELVYRA_COM4"};

// What the command line named, port by port; empty where it named nothing.
class NamedPortDevices {
  public:
    void name(int com, const std::string& device) { named_[com] = device; }
    const std::string& named(int com) const { return named_[com]; }

  private:
    std::string named_[COM_PORTS];
};

NamedPortDevices& named_devices() {
    static NamedPortDevices devices;
    return devices;
}

bool valid(int com) {
    return com >= 0 && com < COM_PORTS;
}

} // namespace

void port_device_name(int com, const std::string& device) {
    if (valid(com)) named_devices().name(com, device);
}

namespace {

enum class Origin { Named, Variable, Default };

Origin origin_of(int com) {
    if (!named_devices().named(com).empty()) return Origin::Named;
    const char* chosen = std::getenv(DEVICE_VARIABLES[com]);
    return chosen != nullptr && chosen[0] != '\0' ? Origin::Variable : Origin::Default;
}

} // namespace

std::string port_device(int com) {
    if (!valid(com)) return "";
    switch (origin_of(com)) {
    case Origin::Named:
        return named_devices().named(com);
    case Origin::Variable:
        return std::getenv(DEVICE_VARIABLES[com]);
    case Origin::Default:
        break;
    }
    return DEFAULT_DEVICES[com];
}

std::string port_device_origin(int com) {
    if (!valid(com)) return "";
    switch (origin_of(com)) {
    case Origin::Named:
        return "the DEVICE named";
    case Origin::Variable:
        return DEVICE_VARIABLES[com];
    case Origin::Default:
        break;
    }
    return "the default";
}

} // namespace telvyra
