// The receiver's identity: native Telvyra mode or ZR418 emulation mode.
#pragma once
#include <cstdint>

namespace telvyra {

constexpr int16_t DEVICE_NATIVE = 22;    // answered "TLV"
constexpr int16_t DEVICE_EMULATION = 23; // answered "418"

extern int16_t address; // the receiver's bus address; its low byte is every command's destination
extern int16_t device;  // the identity last recognised, 0 before any
extern uint8_t id[3];   // the identity bytes of the last identity reply

int16_t get_id();  // one attempt of the wait loop, without count: the device search
int16_t read_id(); // through Send_command: after the emulation switch

} // namespace telvyra
