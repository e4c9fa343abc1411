// Two names, one file: compared by device and inode.
#include "host/file_identity.h"

#include <sys/stat.h>

namespace telvyra {

namespace {

// stat() follows symbolic links, so a link and its target count as one file; a name that cannot be
// looked up matches nothing.
bool same_inode(const std::string& a, const std::string& b) {
    struct stat first {}, second {};
    return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

std::string directory_of(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string base_of(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

} // namespace

bool names_same_file(const std::string& a, const std::string& b) {
    if (a == b) return true;
    // One existing name is enough to decide: if the other is missing, its stat() fails and the
    // answer is false.
    if (exists(a) || exists(b)) return same_inode(a, b);
    // With neither there, "log" and "./log" both split into directory "." and base "log", so they
    // match.
    return base_of(a) == base_of(b) && same_inode(directory_of(a), directory_of(b));
}

} // namespace telvyra
