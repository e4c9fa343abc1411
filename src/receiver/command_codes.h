// The bytes that name each command the receiver knows: the command codes, the sub-commands of the
// receiver's own command set (code 7F), the data bytes that choose a setting and the modulation
// bytes. Every command and decoder takes them from here; docs/naming.md maps them to the commands.
#pragma once
#include <cstdint>

namespace telvyra {

namespace command_code {
constexpr uint8_t READ_FREQUENCY = 0x03;
constexpr uint8_t READ_MODE = 0x04;
constexpr uint8_t WRITE_FREQUENCY = 0x05;
constexpr uint8_t WRITE_MODE = 0x06;
constexpr uint8_t READ_LEVEL = 0x15;
constexpr uint8_t VENDOR = 0x7F; // the receiver's own command set: a sub-command follows
} // namespace command_code

namespace sub_command {
constexpr uint8_t SIGNAL_STRENGTH = 0x02; // of READ_LEVEL
// The receiver's own command set.
constexpr uint8_t TAPE_ON = 0x03;
constexpr uint8_t TAPE_OFF = 0x04;
constexpr uint8_t STATUS = 0x05;
constexpr uint8_t CTCSS = 0x06;
constexpr uint8_t DCS = 0x07;
constexpr uint8_t DTMF_DIGIT = 0x08;
constexpr uint8_t IDENTITY = 0x09;
constexpr uint8_t SPEAKER_ON = 0x0A;
constexpr uint8_t SPEAKER_OFF = 0x0B;
constexpr uint8_t DATA_DECODER = 0x11;
constexpr uint8_t LTR_DATA = 0x12;
constexpr uint8_t LEVEL_CONTROL = 0x13;
constexpr uint8_t READ_VOLUME = 0x14;
constexpr uint8_t WRITE_VOLUME = 0x15;
constexpr uint8_t READ_SQUELCH = 0x16;
constexpr uint8_t WRITE_SQUELCH = 0x17;
constexpr uint8_t SCAN = 0x18;
constexpr uint8_t MEMORY = 0x19;
constexpr uint8_t SWITCH_MODE = 0xD2;
constexpr uint8_t STORE = 0xD3;
} // namespace sub_command

// The data byte that follows a sub-command to choose one of its two settings.
namespace setting {
constexpr uint8_t OFF = 0x00, ON = 0x01;                  // SCAN
constexpr uint8_t LOCAL = 0x00, REMOTE = 0x01;            // LEVEL_CONTROL
constexpr uint8_t DCS_DECODER = 0x00, LTR_DECODER = 0x01; // DATA_DECODER
constexpr uint8_t TO_NATIVE = 0x00, TO_EMULATION = 0x01;  // SWITCH_MODE, after the guard
} // namespace setting

// The byte that stands for a modulation, in WRITE_MODE and in the READ_MODE reply.
namespace mode_byte {
constexpr uint8_t AM = 0x02;
constexpr uint8_t NARROW_FM = 0x05;
constexpr uint8_t WIDE_FM = 0x06;
} // namespace mode_byte

} // namespace telvyra
