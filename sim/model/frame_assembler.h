// Frames out of the byte stream of the line: FE FE, the body, FD. A FE inside a body starts a
// new frame; bytes outside a frame are line noise and dropped; an overlong body is dropped.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace telvyra::sim {

class FrameAssembler {
  public:
    // Longest body kept (addresses, command, data); the longest command frame has 10.
    static constexpr std::size_t MAX_BODY = 64;

    // Takes one byte; true when it completed a frame, which frame() then holds as FE FE .. FD.
    bool push(uint8_t byte);
    const std::vector<uint8_t>& frame() const { return frame_; }

  private:
    void restart();

    int preamble_ = 0; // FE bytes seen before the body
    std::vector<uint8_t> body_;
    bool overlong_ = false;
    std::vector<uint8_t> frame_;
};

} // namespace telvyra::sim
