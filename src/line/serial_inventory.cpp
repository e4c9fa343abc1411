// The device list read from the file system: the by-id links under /dev, the tty class under
// /sys for the kernel's serial devices, access() for this user's permission, and the owning
// user and group from the device node.
#include "line/serial_inventory.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <tuple>

namespace telvyra {

namespace {

namespace fs = std::filesystem;

// The kernel's names for the serial devices the program can use.
constexpr const char* DEVICE_PREFIXES[] = {"ttyUSB", "ttyACM", "ttyS"};

// Who owns the device, and whether its group may use it.
void owners_of(const std::string& device, SerialDeviceEntry& entry) {
    struct stat status {};
    if (stat(device.c_str(), &status) != 0) return;
    if (const group* owning_group = getgrgid(status.st_gid)) entry.group = owning_group->gr_name;
    if (const passwd* owning_user = getpwuid(status.st_uid)) entry.owner = owning_user->pw_name;
    entry.group_may_use = (status.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP);
}

DeviceAccess access_to(const std::string& device) {
    if (access(device.c_str(), R_OK | W_OK) == 0) return DeviceAccess::allowed;
    return errno == ENOENT ? DeviceAccess::missing : DeviceAccess::no_permission;
}

SerialDeviceEntry entry_for(const std::string& stable_name, const std::string& device) {
    SerialDeviceEntry entry;
    entry.stable_name = stable_name;
    entry.device = device;
    entry.access = access_to(device);
    if (entry.access != DeviceAccess::missing) owners_of(device, entry);
    return entry;
}

// "ttyUSB10" -> its prefix's place in the table and 10; false for a name of no serial device.
bool device_kind(const std::string& name, std::size_t& kind, long& number) {
    for (std::size_t i = 0; i < std::size(DEVICE_PREFIXES); ++i) {
        const std::string prefix = DEVICE_PREFIXES[i];
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string digits = name.substr(prefix.size());
        if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
        kind = i;
        number = std::strtol(digits.c_str(), nullptr, 10);
        return true;
    }
    return false;
}

// A PC serial port's device exists whether or not a UART is behind it; the kernel says which
// it found by the port's type, 0 for none.
bool uart_present(const fs::path& class_entry) {
    std::ifstream type(class_entry / "type");
    int kind = 0;
    return type >> kind && kind != 0;
}

// The entries of a directory, none when it cannot be read (a machine without USB serial
// devices has no /dev/serial at all).
std::vector<fs::path> entries_of(const fs::path& directory) {
    std::vector<fs::path> paths;
    std::error_code error;
    for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error))
        paths.push_back(it->path());
    return paths;
}

std::vector<SerialDeviceEntry> stable_names(const SerialInventoryRoots& roots,
                                            std::set<std::string>& named) {
    std::vector<SerialDeviceEntry> entries;
    for (const fs::path& link : entries_of(fs::path(roots.dev) / "serial" / "by-id")) {
        std::error_code error;
        const fs::path target = fs::canonical(link, error);
        std::string device;
        if (error) {
            // A name left behind by a device that has gone: say where it points.
            const fs::path pointed = fs::read_symlink(link, error);
            device = error ? "" : (link.parent_path() / pointed).lexically_normal().string();
        } else {
            device = target.string();
            named.insert(device);
        }
        entries.push_back(entry_for(link.string(), device));
    }
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.stable_name < b.stable_name; });
    return entries;
}

std::vector<SerialDeviceEntry> unnamed_devices(const SerialInventoryRoots& roots,
                                               const std::set<std::string>& named) {
    struct Found {
        std::size_t kind;
        long number;
        std::string device;
    };
    std::vector<Found> found;
    for (const fs::path& class_entry : entries_of(fs::path(roots.sys) / "class" / "tty")) {
        const std::string name = class_entry.filename().string();
        std::size_t kind = 0;
        long number = 0;
        if (!device_kind(name, kind, number)) continue;
        if (DEVICE_PREFIXES[kind] == std::string("ttyS") && !uart_present(class_entry)) continue;
        std::error_code error;
        const fs::path device = fs::canonical(fs::path(roots.dev) / name, error);
        if (error || named.count(device.string()) != 0) continue;
        found.push_back({kind, number, device.string()});
    }
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return std::tie(a.kind, a.number) < std::tie(b.kind, b.number);
    });
    std::vector<SerialDeviceEntry> entries;
    for (const Found& one : found) entries.push_back(entry_for("", one.device));
    return entries;
}

} // namespace

std::vector<SerialDeviceEntry> list_serial_devices(const SerialInventoryRoots& roots) {
    std::set<std::string> named;
    std::vector<SerialDeviceEntry> entries = stable_names(roots, named);
    std::vector<SerialDeviceEntry> others = unnamed_devices(roots, named);
    entries.insert(entries.end(), others.begin(), others.end());
    return entries;
}

} // namespace telvyra
