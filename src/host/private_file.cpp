// Opening, judging and reading a private file. It is opened without blocking, so that a FIFO
// named in its place is refused at once instead of waiting for a writer, and judged by the
// open descriptor, so that what is judged is what is read.
#include "host/private_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace telvyra {

namespace {

PrivateFile refused(PrivateFileResult result, std::string reason) {
    PrivateFile file;
    file.result = result;
    file.reason = std::move(reason);
    return file;
}

struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) close(fd);
    }
};

} // namespace

PrivateFile read_private_file(const std::string& path, std::size_t limit) {
    const Descriptor file{open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (file.fd < 0)
        return refused(errno == ENOENT || errno == ENOTDIR ? PrivateFileResult::missing : PrivateFileResult::unreadable,
                       std::strerror(errno));
    struct stat status {};
    if (fstat(file.fd, &status) != 0)
        return refused(PrivateFileResult::unreadable, std::strerror(errno));
    if (S_ISDIR(status.st_mode)) return refused(PrivateFileResult::not_regular, "Is a directory");
    if (!S_ISREG(status.st_mode))
        return refused(PrivateFileResult::not_regular, "not a regular file");
    if (status.st_uid != geteuid() && status.st_uid != 0)
        return refused(PrivateFileResult::foreign,
                       "owned by user " + std::to_string(status.st_uid) +
                           ", neither you nor root: refused");
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return refused(PrivateFileResult::writable,
                       "its group or others may write it: refused (chmod go-w)");
    const std::string too_large = "larger than " + std::to_string(limit) + " bytes";
    if (static_cast<unsigned long long>(status.st_size) > limit)
        return refused(PrivateFileResult::too_large, too_large);

    PrivateFile read;
    read.result = PrivateFileResult::read;
    char chunk[4096];
    for (;;) {
        const ssize_t got = ::read(file.fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return refused(PrivateFileResult::unreadable, std::strerror(errno));
        if (got == 0) break;
        read.text.append(chunk, static_cast<std::size_t>(got));
        // A file that grows while it is read is judged by what it holds.
        if (read.text.size() > limit) return refused(PrivateFileResult::too_large, too_large);
    }
    return read;
}

} // namespace telvyra
