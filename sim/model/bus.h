// What the simulated receiver knows of the bus: the bytes that frame a message, its own address,
// its own command code and the five bytes that guard the emulation switch. The simulator keeps a
// copy of its own, so that a wrong byte in the program meets a receiver that does not answer.
#pragma once
#include <cstdint>

namespace telvyra::sim::bus {

constexpr uint8_t PREAMBLE = 0xFE, END_OF_FRAME = 0xFD, ACK = 0xFB, REFUSAL = 0xFA;
constexpr uint8_t RECEIVER_ADDRESS = 0x80;
constexpr uint8_t VENDOR = 0x7F; // the receiver's own command set
// No byte may be FF, which ends a frame in the program's memory.
constexpr uint8_t SWITCH_GUARD[5] = {0x54, 0x4C, 0x56, 0x32, 0x31};

} // namespace telvyra::sim::bus
