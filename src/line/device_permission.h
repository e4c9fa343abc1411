// What to tell a user whom the system denies a serial device: usually that the device belongs
// to a group (dialout) the user is not in, or not yet in for this login.
#pragma once
#include <string>

namespace telvyra {

// What the system says about the device's group and the user.
struct DeniedFacts {
    std::string group;          // the device's group; "" when unknown
    bool group_may_use = false; // the group has read and write permission
    bool user_listed = false;   // the user is a member of it in the group database
    bool process_has = false;   // this process runs with the group
};

// "Permission denied", with what to do when the group would let the user in.
std::string denied_reason(const DeniedFacts& facts);
// The facts for a device path, from stat() and the user and group databases.
DeniedFacts denied_facts(const std::string& path);

} // namespace telvyra
