// UUCP lock files (LCK..NAME in /var/lock, as minicom and other serial programs write them):
// who else holds a serial device. The program reads them and never writes one; it holds its
// devices by TIOCEXCL and flock.
#pragma once
#include <string>

namespace telvyra {

constexpr const char* UUCP_LOCK_DIRECTORY = "/var/lock";

// The pid of a live process, other than this one, named by a lock file of the device in
// directory, for the device's name as given and for the name it resolves to; 0 when there is
// none (no lock, a stale lock, or one that names no process).
long uucp_lock_owner(const std::string& directory, const std::string& device_path);

} // namespace telvyra
