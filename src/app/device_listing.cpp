// Each device as "NAME -> DEVICE: what you may do", in the order the inventory gives them.
#include "app/device_listing.h"

#include <set>

namespace telvyra {

namespace {

std::string access_words(const SerialDeviceEntry& entry) {
    switch (entry.access) {
    case DeviceAccess::allowed:
        return "you may open it";
    case DeviceAccess::no_permission:
        return entry.group.empty() ? "permission denied"
                                   : "permission denied (group " + entry.group + ")";
    case DeviceAccess::missing:
        return "missing";
    }
    return "";
}

} // namespace

std::string device_listing_text(const std::vector<SerialDeviceEntry>& entries) {
    if (entries.empty()) return "No serial devices found.\n";
    std::string text;
    std::set<std::string> denying_groups;
    for (const SerialDeviceEntry& entry : entries) {
        if (!entry.stable_name.empty()) text += entry.stable_name + " -> ";
        text += entry.device + ": " + access_words(entry) + "\n";
        if (entry.access == DeviceAccess::no_permission && !entry.group.empty())
            denying_groups.insert(entry.group);
    }
    // The usual cure: the devices belong to a group (dialout on Debian) that the user can join.
    for (const std::string& group : denying_groups)
        text += "To use the devices of group " + group + ", add your user to it (sudo adduser $USER " +
                group + ") and log in again.\n";
    return text;
}

} // namespace telvyra
