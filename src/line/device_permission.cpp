// The reason shown for a denied device, and the facts it is built from.
#include "line/device_permission.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace telvyra {

// Explains a refused device in two steps: denied_facts() collects what the system knows of the
// device and the user, and denied_reason() turns those facts into text without asking the system
// anything. A fact that cannot be found keeps its default, and an unknown group gives the plain
// message.
bool is_serial_group(const std::string& group) {
    return group == "dialout" || group == "uucp";
}

std::string denied_reason(const DeniedFacts& facts) {
    const std::string denied = "Permission denied";
    // When the group has access and the process already has the group, joining it would change
    // nothing.
    if (facts.group.empty() || (facts.group_may_use && facts.process_has)) return denied;
    if (is_serial_group(facts.group) && facts.group_may_use) {
        // A process gets its groups at login, so a newly listed user still runs without this one.
        if (facts.user_listed) return denied + ": log in again to join group " + facts.group;
        return denied + ": add your user to group " + facts.group;
    }
    if (facts.owner.empty()) return denied;
    return denied + ": owned by " + facts.owner + ", group " + facts.group +
           "; a udev rule can give it to group dialout";
}

DeniedFacts denied_facts(const std::string& path) {
    DeniedFacts facts;
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) return facts;
    facts.group_may_use = (status.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP);
    // The name is copied at once because the next getpwuid() may overwrite the returned record.
    if (const passwd* owning_user = getpwuid(status.st_uid)) facts.owner = owning_user->pw_name;
    const group* owner = getgrgid(status.st_gid);
    if (owner == nullptr) return facts;
    facts.group = owner->gr_name;
    const passwd* user = getpwuid(geteuid());
    if (user != nullptr) {
        // A user's primary group need not list them as a member, so it is compared separately.
        facts.user_listed = user->pw_gid == status.st_gid;
        for (char** member = owner->gr_mem; *member != nullptr && !facts.user_listed; ++member)
            facts.user_listed = std::strcmp(*member, user->pw_name) == 0;
    }
    // getgroups() may leave out the effective group.
    facts.process_has = getegid() == status.st_gid;
    const int count = getgroups(0, nullptr);
    std::vector<gid_t> groups(count > 0 ? static_cast<std::size_t>(count) : 0);
    if (count > 0 && getgroups(count, groups.data()) == count)
        for (const gid_t g : groups)
            facts.process_has = facts.process_has || g == status.st_gid;
    return facts;
}

} // namespace telvyra
