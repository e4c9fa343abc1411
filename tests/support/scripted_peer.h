// A receiver on the in-process serial line for unit tests: it collects every frame the program
// sends and answers each one with the next scripted reply, or with a responder function.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform_doubles.h"

namespace telvyra::test {

using Bytes = std::vector<uint8_t>;

// "FE FE 80 E0 7F 05 FD" -> bytes.
Bytes hex(const std::string& text);
std::string to_hex(const Bytes& bytes);

// Replies as they come on the wire, preamble included.
Bytes ack();                          // FE FE E0 80 FB FD
Bytes refusal();                      // FE FE E0 80 FA FD
Bytes reply(const std::string& body); // FE FE E0 80 <body> FD
// Bytes that come one after the other on the line.
Bytes operator+(Bytes first, const Bytes& then);

class ScriptedPeer {
  public:
    using Responder = std::function<Bytes(const Bytes& frame)>;

    explicit ScriptedPeer(LineDouble& line);
    ~ScriptedPeer();
    ScriptedPeer(const ScriptedPeer&) = delete;
    ScriptedPeer& operator=(const ScriptedPeer&) = delete;

    // The next frame without a reply of its own gets this one; an empty reply is silence.
    void then(Bytes reply);
    // Answers frames once the scripted replies are used up; without one, the peer is silent.
    void otherwise(Responder responder);

    // Every complete frame the program sent (FE FE .. FD), in order.
    const std::vector<Bytes>& frames() const { return frames_; }
    std::vector<std::string> frames_hex() const;
    void clear_frames() { frames_.clear(); }

  private:
    void take(uint8_t byte);

    Bytes partial_;
    std::vector<Bytes> frames_;
    std::deque<Bytes> replies_;
    Responder responder_;
    LineDouble& line_;
};

} // namespace telvyra::test
