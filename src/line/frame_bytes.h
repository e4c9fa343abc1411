// The bytes that frame every message on the receiver's bus: the preamble, the end of a frame, the
// program's own address, and the acknowledgement and the refusal that answer a command. The line
// knows the end of a frame to gather one; the link, the commands and the records know the rest.
#pragma once
#include <cstdint>

namespace telvyra::frame_byte {

constexpr uint8_t PREAMBLE = 0xFE;        // two of them open a frame
constexpr uint8_t END_OF_FRAME = 0xFD;    // closes it
constexpr uint8_t PROGRAM_ADDRESS = 0xE0; // the program's address on the bus
constexpr uint8_t ACK = 0xFB;             // the whole body of an acknowledgement
constexpr uint8_t REFUSAL = 0xFA;         // the whole body of a refusal

} // namespace telvyra::frame_byte
