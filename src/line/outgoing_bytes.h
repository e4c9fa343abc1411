// Bytes handed to a descriptor that the system has not taken yet: written at once when it
// can take them, the rest kept in order for the next time it can.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace telvyra {

enum class WriteResult { done, waiting, failed }; // failed: errno says why

class OutgoingBytes {
  public:
    // socket: write with send(MSG_NOSIGNAL), so a closed connection is an error, not a signal.
    explicit OutgoingBytes(bool socket) : socket_(socket) {}

    WriteResult send(int fd, const uint8_t* bytes, std::size_t count);
    WriteResult flush(int fd);
    bool empty() const { return waiting_.empty(); }
    void clear() { waiting_.clear(); }

  private:
    bool socket_;
    std::vector<uint8_t> waiting_;
};

} // namespace telvyra
