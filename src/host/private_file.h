// Reading a small file whose words the program acts on, such as its configuration: refused, as
// ssh refuses its own, when someone other than the user or root owns it or when its group or
// others may write it, since what it says can make the program run commands.
#pragma once
#include <cstddef>
#include <string>

namespace telvyra {

enum class PrivateFileResult {
    read,
    missing,     // no such file (a dangling symbolic link too)
    unreadable,  // any other reason the system gives (permission, a loop of symbolic links)
    not_regular, // a directory, a FIFO, a device
    too_large,
    foreign,  // owned by another user
    writable, // its group or others may write it
};

struct PrivateFile {
    PrivateFileResult result = PrivateFileResult::missing;
    std::string text;   // what it holds, when read
    std::string reason; // why not, in a few words, such as "Permission denied"
};

// At most limit bytes are read: a larger file is refused whole.
PrivateFile read_private_file(const std::string& path, std::size_t limit);

} // namespace telvyra
