// Reading a file whole, and its stamp.
#include "host/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace telvyra {

namespace {

// Reads a file through one descriptor between two fstat calls and accepts the text when both
// stamps and the byte count agree; otherwise it opens the file afresh, up to READ_TRIES times. A
// bare path and a file read whole get their stamps from the same conversion, so a caller can
// compare the two to see whether the file has changed since. A default stamp, with exists false,
// stands for a path that stat fails on.
FileStamp stamp_of(const struct stat& st) {
    return {true, static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
            static_cast<uint64_t>(st.st_size),
            static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

constexpr int READ_TRIES = 3; // a file rewritten again and again is given up on for now

} // namespace

FileStamp file_stamp(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return {};
    return stamp_of(st);
}

WholeFile read_whole_file(const std::string& path, uint64_t max_bytes) {
    WholeFile file;
    for (int attempt = 0; attempt < READ_TRIES; ++attempt) {
        // O_NONBLOCK lets the open of a FIFO without a writer return at once, so the check for a
        // regular file below is reached instead of waiting there.
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd < 0) {
            file.reason = std::strerror(errno);
            return file;
        }
        struct stat before {};
        fstat(fd, &before);
        if (!S_ISREG(before.st_mode)) {
            close(fd);
            file.reason = "not a regular file";
            return file;
        }
        if (static_cast<uint64_t>(before.st_size) > max_bytes) {
            close(fd);
            file.reason = "larger than " + std::to_string(max_bytes / (1024 * 1024)) + " MiB";
            return file;
        }
        std::string text;
        char buffer[65536];
        bool failed = false;
        for (;;) {
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n > 0) {
                text.append(buffer, static_cast<std::size_t>(n));
                // The file may have grown since its size was checked. Stopping here bounds the
                // memory used, and the size comparison below then sends this attempt round again.
                if (text.size() > max_bytes) break;
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                file.reason = std::strerror(errno);
                failed = true;
            }
            break;
        }
        struct stat after {};
        fstat(fd, &after);
        close(fd);
        if (failed) return file;
        const FileStamp stamp = stamp_of(before);
        // Written to while it was read: what was read may be half of either version.
        if (!(stamp_of(after) == stamp) || text.size() != static_cast<uint64_t>(before.st_size)) continue;
        file.read = true;
        file.text = std::move(text);
        file.stamp = stamp;
        return file;
    }
    file.reason = "changes while it is read";
    return file;
}

std::string first_line_of(const std::string& path, std::size_t max_bytes) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return {};
    std::string text(max_bytes, '\0');
    const ssize_t n = read(fd, text.data(), max_bytes);
    close(fd);
    if (n <= 0) return {};
    text.resize(static_cast<std::size_t>(n));
    // Without a line end find gives npos, and substr keeps the whole text.
    text = text.substr(0, text.find('\n'));
    if (!text.empty() && text.back() == '\r') text.pop_back();
    return text;
}

} // namespace telvyra
