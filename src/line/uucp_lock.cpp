// Reading and writing UUCP lock files: the pid in ASCII (the HDB form, "      1234\n") or as a
// binary int of 4 bytes (the old form); a pid whose process is gone makes the lock stale. Ours
// is written into a file of its own first and then linked to its name, so that another program
// never reads half a lock and two programs never both take one.
#include "line/uucp_lock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/fatal_removals.h"

namespace telvyra {

namespace {

std::string base_name(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string resolved(const std::string& path) {
    char* real = realpath(path.c_str(), nullptr);
    if (real == nullptr) return path;
    std::string out = real;
    std::free(real);
    return out;
}

long pid_in(const char* bytes, ssize_t length) {
    if (length == static_cast<ssize_t>(sizeof(int))) {
        int binary = 0;
        std::memcpy(&binary, bytes, sizeof binary);
        // Four ASCII digits are also 4 bytes: take the binary form only when it is no text.
        bool text = true;
        for (ssize_t i = 0; i < length; ++i)
            text = text && (bytes[i] == ' ' || (bytes[i] >= '0' && bytes[i] <= '9'));
        if (!text) return binary;
    }
    char text[32] = "";
    const std::size_t copied = static_cast<std::size_t>(length < 31 ? length : 31);
    std::memcpy(text, bytes, copied);
    char* end = nullptr;
    const long pid = std::strtol(text, &end, 10);
    while (end != nullptr && (*end == ' ' || *end == '\n'))
        ++end;
    return end != nullptr && *end == '\0' && end != text ? pid : 0;
}

bool alive(long pid) {
    if (pid <= 0 || pid > INT_MAX) return false;
    return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// The pid a lock file names; 0 when it names none, -1 when there is no such file.
long pid_of(const std::string& lock_path) {
    const int fd = open(lock_path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return errno == ENOENT ? -1 : 0;
    char bytes[32];
    const ssize_t length = read(fd, bytes, sizeof bytes);
    close(fd);
    return length > 0 ? pid_in(bytes, length) : 0;
}

long live_owner(const std::string& lock_path) {
    const long pid = pid_of(lock_path);
    return pid > 0 && pid != getpid() && alive(pid) ? pid : 0;
}

bool write_all(int fd, const char* text, std::size_t length) {
    while (length > 0) {
        const ssize_t n = write(fd, text, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        text += n;
        length -= static_cast<std::size_t>(n);
    }
    return true;
}

// Our lock under a name of its own in the directory, ready to be linked; empty on failure.
std::string written_lock(const std::string& directory) {
    std::string path = directory + "/LTMP." + std::to_string(getpid()) + ".XXXXXX";
    const int fd = mkstemp(path.data());
    if (fd < 0) return "";
    char content[16];
    const int length = std::snprintf(content, sizeof content, "%10d\n", static_cast<int>(getpid()));
    const bool written = fchmod(fd, 0644) == 0 && write_all(fd, content, static_cast<std::size_t>(length));
    if (close(fd) != 0 || !written) {
        unlink(path.c_str());
        return "";
    }
    return path;
}

} // namespace

std::string uucp_lock_directory() {
    struct stat status {};
    return stat("/run/lock", &status) == 0 && S_ISDIR(status.st_mode) ? "/run/lock" : "/var/lock";
}

std::string uucp_lock_name(const std::string& device_path) {
    std::string name = resolved(device_path);
    if (name.starts_with("/dev/")) name.erase(0, 5);
    while (name.starts_with("/"))
        name.erase(0, 1);
    for (char& c : name)
        if (c == '/') c = '_';
    return "LCK.." + name;
}

long uucp_lock_owner(const std::string& directory, const std::string& device_path) {
    const std::string names[] = {uucp_lock_name(device_path), "LCK.." + base_name(device_path),
                                 "LCK.." + base_name(resolved(device_path))};
    for (const std::string& name : names)
        if (const long pid = live_owner(directory + "/" + name)) return pid;
    return 0;
}

UucpLockResult UucpLock::take(const std::string& directory, const std::string& device_path,
                              long& holder) {
    release();
    holder = uucp_lock_owner(directory, device_path);
    if (holder != 0) return UucpLockResult::held;
    const std::string path = directory + "/" + uucp_lock_name(device_path);
    if (path.size() >= PATH_MAX || access(directory.c_str(), W_OK) != 0)
        return UucpLockResult::not_written;
    const std::string ours = written_lock(directory);
    if (ours.empty()) return UucpLockResult::not_written;
    UucpLockResult result = UucpLockResult::not_written;
    // Twice at most: once more after a stale lock is taken away.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (link(ours.c_str(), path.c_str()) == 0) {
            result = UucpLockResult::taken;
            break;
        }
        if (errno != EEXIST) break;
        const long pid = pid_of(path);
        if (pid == 0) {
            result = UucpLockResult::foreign;
            break;
        }
        if (pid > 0 && pid != getpid() && alive(pid)) {
            holder = pid;
            result = UucpLockResult::held;
            break;
        }
        // Stale (its process is gone), or a lock of this process left behind: replaced.
        if (pid > 0) unlink(path.c_str());
    }
    unlink(ours.c_str());
    if (result != UucpLockResult::taken) return result;
    path_ = path;
    removal_slot_ = fatal_removal_note(path_.c_str());
    return result;
}

void UucpLock::release() {
    if (path_.empty()) return;
    fatal_removal_forget(removal_slot_);
    // Only while it still names us: a lock file is never taken from another program.
    if (pid_of(path_) == getpid()) unlink(path_.c_str());
    path_.clear();
    removal_slot_ = -1;
}

} // namespace telvyra
