// A file read whole, as a small text file is (a label file), and what tells one version of it
// from the next without reading it: its identity, size and time of change.
#pragma once
#include <cstdint>
#include <string>

namespace telvyra {

struct FileStamp {
    bool exists = false;
    uint64_t device = 0, inode = 0, size = 0;
    int64_t changed_ns = 0; // the time of its last change
    bool operator==(const FileStamp&) const = default;
};

struct WholeFile {
    bool read = false;
    std::string text;   // when read
    std::string reason; // when not: "No such file or directory", "larger than 16 MiB"
    FileStamp stamp;    // of the version read
};

FileStamp file_stamp(const std::string& path);
// Refuses a file larger than max_bytes and one that is not a regular file; a file that changes
// while it is read is read again.
WholeFile read_whole_file(const std::string& path, uint64_t max_bytes);
// The file's first line without its line end (at most max_bytes of it); empty when there is
// none or it cannot be read.
std::string first_line_of(const std::string& path, std::size_t max_bytes);

} // namespace telvyra
