// What to tell a user whom the system denies a serial device: usually that the device belongs
// to a group (dialout) the user is not in, or not yet in for this login. Only the groups Debian
// gives serial devices (dialout, uucp) are named to join: for a device of another group, such
// as root's, joining it would hand the user far more than the device, so the advice is a udev
// rule.
#pragma once
#include <string>

namespace telvyra {

// What the system says about the device's group and the user.
struct DeniedFacts {
    std::string group;          // the device's group; "" when unknown
    bool group_may_use = false; // the group has read and write permission
    bool user_listed = false;   // the user is a member of it in the group database
    bool process_has = false;   // this process runs with the group
    std::string owner;          // the device's owner; "" when unknown
};

// dialout or uucp: a group that exists to share serial devices.
bool is_serial_group(const std::string& group);

// "Permission denied", with what to do: join the serial group, log in again, or give the
// device to such a group with a udev rule.
std::string denied_reason(const DeniedFacts& facts);
// The facts for a device path, from stat() and the user and group databases.
DeniedFacts denied_facts(const std::string& path);

} // namespace telvyra
