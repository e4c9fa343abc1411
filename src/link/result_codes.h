// The result codes every operation that talks to the receiver, and the keyboard handlers, return.
#pragma once
#include <cstdint>

namespace telvyra {

constexpr int16_t RESULT_OK = 10;       // the receiver acknowledged the command (FB)
constexpr int16_t RESULT_REFUSED = 11;  // refused (FA), or bad data, on every allowed attempt
constexpr int16_t RESULT_TIMEOUT = 14;  // no complete reply: the link has failed
constexpr int16_t RESULT_INVALID = 15;  // a bad argument, or a reply neither FB nor FA
constexpr int16_t RESULT_VALID = 16;    // a complete reply, or valid data, was received
constexpr int16_t RESULT_NO_DIGIT = 17; // the receiver holds no DTMF digit
constexpr int16_t RESULT_EXIT = 19;     // the operator pressed CTRL-X

} // namespace telvyra
