// One exchange attempt with the receiver, and the two frame buffers it works on.
#pragma once
#include <cstdint>

namespace telvyra {

constexpr int FRAME_BUFFER_SIZE = 256;
constexpr uint8_t FRAME_END_MARK = 0xFF; // ends the frame in command; never sent

extern uint8_t command[FRAME_BUFFER_SIZE];  // the outgoing frame, then FRAME_END_MARK
extern int16_t txtp;                        // index in command of the next byte to send
extern uint8_t response[FRAME_BUFFER_SIZE]; // the bytes received since the last 0xFE
extern int16_t rxhp;                        // number of bytes held in response
extern int16_t expected;                    // length of a complete reply, E0 through FD
extern int32_t timer_start;                 // tick count at the start of the attempt
extern int32_t timer_stop;                  // tick count at the latest time check

int16_t comm_loop(); // RESULT_VALID or RESULT_TIMEOUT
void send_byte();
int16_t get_byte();   // RESULT_VALID when the reply is complete, else 0
int16_t comm_timer(); // RESULT_TIMEOUT once the attempt has run more than 0.2 s, else 0

} // namespace telvyra
