// Each device as "NAME -> DEVICE: what you may do", in the order the inventory gives them.
#include "app/device_listing.h"

#include <set>

#include "line/device_permission.h"

namespace telvyra {

namespace {

std::string access_words(const SerialDeviceEntry& entry) {
    switch (entry.access) {
    case DeviceAccess::allowed:
        return "you may open it";
    case DeviceAccess::no_permission:
        if (entry.group.empty()) return "permission denied";
        if (is_serial_group(entry.group) || entry.owner.empty())
            return "permission denied (group " + entry.group + ")";
        return "permission denied (owner " + entry.owner + ", group " + entry.group + ")";
    case DeviceAccess::missing:
        return "missing";
    }
    return "";
}

} // namespace

std::string device_listing_text(const std::vector<SerialDeviceEntry>& entries) {
    if (entries.empty()) return "No serial devices found.\n";
    std::string text;
    std::set<std::string> joinable, other;
    for (const SerialDeviceEntry& entry : entries) {
        if (!entry.stable_name.empty()) text += entry.stable_name + " -> ";
        text += entry.device + ": " + access_words(entry) + "\n";
        if (entry.access != DeviceAccess::no_permission || entry.group.empty()) continue;
        if (is_serial_group(entry.group) && entry.group_may_use)
            joinable.insert(entry.group);
        else if (!entry.owner.empty())
            other.insert(entry.owner + ", group " + entry.group);
    }
    // The usual cure: the devices belong to a group (dialout on Debian) that the user can join.
    for (const std::string& group : joinable)
        text += "To use the devices of group " + group + ", add your user to it (sudo adduser $USER " +
                group + ") and log in again.\n";
    // Any other group is not one to join for a serial device (root's would hand over far more).
    for (const std::string& owners : other)
        text += "The devices of owner " + owners +
                " are not shared with users: a udev rule can give them to group dialout.\n";
    return text;
}

} // namespace telvyra
