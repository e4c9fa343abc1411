// The serial devices present on this machine: each stable name under /dev/serial/by-id with the
// device it points to, then the USB (ttyUSB, ttyACM) and PC (ttyS) serial devices that have no
// such name, with whether this user may open each. A ttyS device counts only where the kernel
// found a UART behind it.
#pragma once
#include <string>
#include <vector>

namespace telvyra {

enum class DeviceAccess {
    allowed,       // this user may open it for reading and writing
    no_permission, // the device is there, its permissions keep this user out
    missing,       // the stable name points to nothing
};

struct SerialDeviceEntry {
    std::string stable_name; // /dev/serial/by-id/...; empty when the device has none
    std::string device;      // the device itself, such as /dev/ttyUSB0
    DeviceAccess access = DeviceAccess::missing;
    std::string group; // the group owning the device, such as "dialout"; empty when unknown
    std::string owner; // the user owning the device, such as "root"; empty when unknown
    bool group_may_use = true; // the group may read and write it
};

// Where the device and kernel trees are; tests point them at trees of their own.
struct SerialInventoryRoots {
    std::string dev = "/dev";
    std::string sys = "/sys";
};

// Stable names first, in name order, then the other devices in number order (ttyS2 before
// ttyS10).
std::vector<SerialDeviceEntry> list_serial_devices(const SerialInventoryRoots& roots = {});

} // namespace telvyra
