// Reading UUCP lock files: the pid in ASCII (the HDB form, "      1234\n") or as a binary int
// of 4 bytes (the old form); a pid whose process is gone makes the lock stale.
#include "line/uucp_lock.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace telvyra {

namespace {

std::string base_name(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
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
    if (pid <= 0 || pid > INT_MAX || pid == getpid()) return false;
    return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

long owner_of(const std::string& lock_path) {
    const int fd = open(lock_path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return 0;
    char bytes[32];
    const ssize_t length = read(fd, bytes, sizeof bytes);
    close(fd);
    if (length <= 0) return 0;
    const long pid = pid_in(bytes, length);
    return alive(pid) ? pid : 0;
}

} // namespace

long uucp_lock_owner(const std::string& directory, const std::string& device_path) {
    std::string names[2] = {base_name(device_path), ""};
    if (char* resolved = realpath(device_path.c_str(), nullptr)) {
        names[1] = base_name(resolved);
        std::free(resolved);
    }
    for (const std::string& name : names) {
        if (name.empty()) continue;
        if (const long pid = owner_of(directory + "/LCK.." + name)) return pid;
    }
    return 0;
}

} // namespace telvyra
