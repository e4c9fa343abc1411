/*
 * Runs one exchange attempt by polling: each pass of comm_loop sends at most one byte, takes at
 * most one and checks the clock, so screen and keyboard stay served meanwhile. The caller fills
 * command up to FRAME_END_MARK and sets expected beforehand. The reply is left in response, rxhp
 * bytes long.
 */
#include "link/comm_loop.h"

#include "link/clock_display.h"
#include "link/key_buffer.h"
#include "link/result_codes.h"
#include "link/spinner.h"
#include "link/uart_setup.h"
#include "platform/clock.h"
#include "platform/idle.h"
#include "platform/uart.h"

namespace telvyra {

uint8_t command[FRAME_BUFFER_SIZE] = {};
int16_t txtp = 0;
uint8_t response[FRAME_BUFFER_SIZE] = {};
int16_t rxhp = 0;
int16_t expected = 0;
int32_t timer_start = 0;
int32_t timer_stop = 0;

namespace {
constexpr int THR_RBR = 0, LSR = 5;
constexpr uint8_t LSR_DATA_READY = 0x01, LSR_THR_EMPTY = 0x20;
constexpr uint8_t PREAMBLE = 0xFE, END_OF_FRAME = 0xFD, REFUSED = 0xFA, TO_PROGRAM = 0xE0;
} // namespace

int16_t comm_loop() {
    rxhp = 0;
    txtp = 0;
    timer_start = tick_count();
    for (;;) {
        update_spinner();
        show_time();
        scan_kb();
        send_byte();
        if (get_byte() == RESULT_VALID) return RESULT_VALID;
        if (comm_timer() == RESULT_TIMEOUT) return RESULT_TIMEOUT;
        platform_idle();
    }
}

void send_byte() {
    if ((inportb(static_cast<uint16_t>(base + LSR)) & LSR_THR_EMPTY) == 0) return;
    if (command[txtp] == FRAME_END_MARK) return;
    outportb(static_cast<uint16_t>(base + THR_RBR), command[txtp]);
    ++txtp;
}

int16_t get_byte() {
    if (inportb(static_cast<uint16_t>(base + LSR)) & LSR_DATA_READY) {
        const uint8_t byte = inportb(static_cast<uint16_t>(base + THR_RBR));
        if (rxhp < FRAME_BUFFER_SIZE)
            response[rxhp++] = byte;
        else if (byte == PREAMBLE)
            rxhp = 0; // a full buffer keeps nothing more, but a preamble still starts a frame
    }
    // A preamble is dropped as soon as it is stored, so response[0] is the first byte after it.
    if (rxhp > 0 && response[rxhp - 1] == PREAMBLE) rxhp = 0;
    if (rxhp > 0 && response[rxhp - 1] == END_OF_FRAME && response[0] == TO_PROGRAM) {
        if (rxhp == expected) return RESULT_VALID;
        // A refusal is shorter than a data reply: with expected at 6, a 4-byte frame ending FA FD
        // still ends the attempt here.
        if (expected != 4 && rxhp >= 2 && response[rxhp - 2] == REFUSED) return RESULT_VALID;
    }
    return 0;
}

int16_t comm_timer() {
    timer_stop = tick_count();
    // 3 ticks are 0.165 s and the attempt goes on; 4 are 0.22 s and end it.
    if ((timer_stop - timer_start) / 18.2 > 0.2) return RESULT_TIMEOUT;
    return 0;
}

} // namespace telvyra
