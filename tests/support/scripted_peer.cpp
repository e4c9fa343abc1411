// The scripted receiver of the unit tests: frames taken from the line, replies put on it.
#include "scripted_peer.h"

#include <cstdio>
#include <sstream>

#include "platform_doubles.h"

namespace telvyra::test {

// Plays the receiver's end of a LineDouble and converts frames to and from the hex text the tests
// compare. Each byte the program sends reaches take() at once, and the byte that ends a frame
// queues the answer before send() returns, so replies must be scripted before the program sends.
Bytes hex(const std::string& text) {
    Bytes out;
    std::istringstream in(text);
    std::string word;
    while (in >> word)
        out.push_back(static_cast<uint8_t>(std::stoul(word, nullptr, 16)));
    return out;
}

std::string to_hex(const Bytes& bytes) {
    std::string out;
    char piece[4];
    for (const uint8_t b : bytes) {
        std::snprintf(piece, sizeof piece, "%02X", b);
        if (!out.empty()) out += ' ';
        out += piece;
    }
    return out;
}

Bytes ack() {
    return hex("FE FE E0 80 FB FD");
}
Bytes refusal() {
    return hex("FE FE E0 80 FA FD");
}
Bytes reply(const std::string& body) {
    return hex("FE FE E0 80 " + body + " FD");
}

Bytes operator+(Bytes first, const Bytes& then) {
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

ScriptedPeer::ScriptedPeer(LineDouble& line) : line_(line) {
    // The reset must precede attach(), since it also drops the attached peer.
    line_.reset();
    line_.attach([this](uint8_t byte) { take(byte); });
}

ScriptedPeer::~ScriptedPeer() {
    // The attached function holds this object's address, so it must be gone before the object is.
    line_.reset();
}

void ScriptedPeer::then(Bytes reply) {
    replies_.push_back(std::move(reply));
}

void ScriptedPeer::otherwise(Responder responder) {
    responder_ = std::move(responder);
}

std::vector<std::string> ScriptedPeer::frames_hex() const {
    std::vector<std::string> out;
    for (const Bytes& frame : frames_)
        out.push_back(to_hex(frame));
    return out;
}

void ScriptedPeer::take(uint8_t byte) {
    partial_.push_back(byte);
    // Any 0xFD ends the frame, whatever its place in it.
    if (byte != 0xFD) return;
    frames_.push_back(partial_);
    partial_.clear();
    Bytes answer;
    // An empty scripted reply is used up too: that frame meets silence and does not fall through
    // to the responder.
    if (!replies_.empty()) {
        answer = std::move(replies_.front());
        replies_.pop_front();
    } else if (responder_) {
        answer = responder_(frames_.back());
    }
    if (!answer.empty()) line_.to_program(answer.data(), answer.size());
}

} // namespace telvyra::test
