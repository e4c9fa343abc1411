// What may pass on the serial line, as the fuzz targets judge it: the frames the program sends
// (its whole command set, with the length of the reply each waits for) and the replies the
// receiver gives. Written from the command set, not from the code under test.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace telvyra::fuzz {

using Bytes = std::vector<uint8_t>;

constexpr uint8_t PREAMBLE = 0xFE, END_OF_FRAME = 0xFD, ACK = 0xFB, REFUSAL = 0xFA;
constexpr uint8_t PROGRAM = 0xE0, RECEIVER = 0x80;

// The command body (from the command code to the last data byte) is one of the receiver's
// commands with data of the right count and form. Returns the length of the reply the program
// waits for (E0 through FD: 4 for an acknowledgement), or 0 when the body is no such command.
// emulation: the receiver runs as a ZR418, whose status reply is one byte shorter.
int reply_length_for(const uint8_t* body, std::size_t length, bool emulation);

// Why a frame (FE FE .. FD as it went out) is not one the program may send; empty when it is.
// Beyond the form, a frequency it tunes to must pass the program's own band check.
std::string program_frame_problem(const Bytes& frame);

// Why reply is not an answer the receiver may give to the command body sent by source; empty
// when it is. An empty reply (no answer) passes.
std::string reply_problem(const uint8_t* body, std::size_t length, uint8_t source,
                          const Bytes& reply, bool emulation);

std::string hex(const uint8_t* bytes, std::size_t length);
inline std::string hex(const Bytes& bytes) {
    return hex(bytes.data(), bytes.size());
}

} // namespace telvyra::fuzz
