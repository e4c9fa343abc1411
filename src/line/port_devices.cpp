// The names behind the four COM ports, and the one place that reads their variables.
#include "line/port_devices.h"

#include <cstdlib>

namespace telvyra {

namespace {

constexpr const char* DEFAULT_DEVICES[COM_PORTS] = {"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2",
                                                    "/dev/ttyS3"};
constexpr const char* DEVICE_VARIABLES[COM_PORTS] = {"TELVYRA_COM1", "TELVYRA_COM2",
                                                     "TELVYRA_COM3", "TELVYRA_COM4"};

bool valid(int com) {
    return com >= 0 && com < COM_PORTS;
}

enum class Origin { Named, Variable, Default };

Origin origin_of(const std::string& named, int com) {
    if (!named.empty()) return Origin::Named;
    const char* chosen = std::getenv(DEVICE_VARIABLES[com]);
    return chosen != nullptr && chosen[0] != '\0' ? Origin::Variable : Origin::Default;
}

} // namespace

void PortDeviceNames::name(int com, const std::string& device) {
    if (valid(com)) named_[com] = device;
}

std::string PortDeviceNames::device(int com) const {
    if (!valid(com)) return "";
    switch (origin_of(named_[com], com)) {
    case Origin::Named:
        return named_[com];
    case Origin::Variable:
        return std::getenv(DEVICE_VARIABLES[com]);
    case Origin::Default:
        break;
    }
    return DEFAULT_DEVICES[com];
}

std::string PortDeviceNames::origin(int com) const {
    if (!valid(com)) return "";
    switch (origin_of(named_[com], com)) {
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
