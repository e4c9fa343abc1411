// Writing without blocking, keeping what the descriptor could not take.
#include "line/outgoing_bytes.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace telvyra {

WriteResult OutgoingBytes::send(int fd, const uint8_t* bytes, std::size_t count) {
    waiting_.insert(waiting_.end(), bytes, bytes + count);
    return flush(fd);
}

WriteResult OutgoingBytes::flush(int fd) {
    while (!waiting_.empty()) {
        const ssize_t n = socket_ ? ::send(fd, waiting_.data(), waiting_.size(), MSG_NOSIGNAL)
                                  : ::write(fd, waiting_.data(), waiting_.size());
        if (n > 0) {
            waiting_.erase(waiting_.begin(), waiting_.begin() + n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return WriteResult::waiting;
        if (n == 0) errno = EIO; // a descriptor that takes nothing will never take anything
        return WriteResult::failed;
    }
    return WriteResult::done;
}

} // namespace telvyra
