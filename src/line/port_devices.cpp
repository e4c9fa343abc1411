// The names behind the four COM ports, and the one place that reads their variables.
#include "line/port_devices.h"

#include <cstdlib>

namespace telvyra {

namespace {

constexpr const char* DEFAULT_DEVICES[COM_PORTS] = {"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2",
                                                    "/dev/ttyS3"};
constexpr const char* DEVICE_VARIABLES[COM_PORTS] = {"TELVYRA_COM1", "TELVYRA_COM2",
                                                     "TELVYRA_COM3", "TELVYRA_COM4"};

// Guards each index into the four-entry tables: 0 to 3 pass, while -1 and 4 are turned away before
// an array is touched.
bool valid(int com) {
    return com >= 0 && com < COM_PORTS;
}

enum class Origin { named, variable, built_in };

// Both device() and origin() choose through here, so the reported source matches the device used.
// com must already have passed valid(), since it indexes the table unchecked.
Origin origin_of(const std::string& named, int com) {
    if (!named.empty()) return Origin::named;
    const char* chosen = std::getenv(DEVICE_VARIABLES[com]);
    // A variable that is set but empty counts as unset: with TELVYRA_COM2="" and nothing named,
    // com 1 gets /dev/ttyS1.
    return chosen != nullptr && chosen[0] != '\0' ? Origin::variable : Origin::built_in;
}

} // namespace

// Naming "" undoes an earlier name, so the variable or default applies again.
void PortDeviceNames::name(int com, const std::string& device) {
    if (valid(com)) named_[com] = device;
}

std::string PortDeviceNames::device(int com) const {
    if (!valid(com)) return "";
    switch (origin_of(named_[com], com)) {
    case Origin::named:
        return named_[com];
    case Origin::variable:
        // Not null here: origin_of() has just found it set.
        return std::getenv(DEVICE_VARIABLES[com]);
    case Origin::built_in:
        break;
    }
    return DEFAULT_DEVICES[com];
}

std::string PortDeviceNames::origin(int com) const {
    if (!valid(com)) return "";
    switch (origin_of(named_[com], com)) {
    case Origin::named:
        return "the DEVICE named";
    case Origin::variable:
        return DEVICE_VARIABLES[com];
    case Origin::built_in:
        break;
    }
    return "the default";
}

} // namespace telvyra
