// UUCP lock files (LCK..NAME in /run/lock or /var/lock, as minicom and other serial programs
// write them): who else holds a serial device, and the program's own while it holds one, so
// that they see it taken too. Beside them the device is held by TIOCEXCL and flock.
#pragma once
#include <string>

namespace telvyra {

// The system's lock directory: /run/lock where it exists, else /var/lock.
std::string uucp_lock_directory();

// The lock file's name for a device: LCK.. and the device's name once its symbolic links are
// resolved, /dev/ taken off and any further / made _ ("LCK..ttyUSB0" for a by-id name,
// "LCK..pts_3" for /dev/pts/3).
std::string uucp_lock_name(const std::string& device_path);

// The pid of a live process, other than this one, named by a lock file of the device in
// directory: under the device's resolved name, and under the base names of the path as given
// and as resolved, which other programs may have used; 0 when there is none (no lock, a stale
// lock, or one that names no process).
long uucp_lock_owner(const std::string& directory, const std::string& device_path);

enum class UucpLockResult {
    taken,       // our lock file is written
    held,        // a live process holds the device: nothing written
    foreign,     // a lock file that names no pid: left as it is, none of ours written
    not_written, // no such directory, not writable, or the write failed: none of ours
};

// The lock file of one device while this process holds the device: written in the HDB form
// (the pid as ten characters and a newline), a stale one (its pid gone) replaced, never one of
// a live process; removed at release, at every close and at exit, and by a signal that ends
// the program at once (through the host's fatal removals).
class UucpLock {
  public:
    UucpLock() = default;
    ~UucpLock() { release(); }
    UucpLock(const UucpLock&) = delete;
    UucpLock& operator=(const UucpLock&) = delete;

    // holder: the live process that holds the device, for UucpLockResult::held.
    UucpLockResult take(const std::string& directory, const std::string& device_path,
                        long& holder);
    // Removes our lock file, when it still holds our pid.
    void release();
    bool held() const { return !path_.empty(); }

  private:
    std::string path_;      // our lock file; empty while none is held
    int removal_slot_ = -1; // in the table a fatal signal's handler walks
};

} // namespace telvyra
