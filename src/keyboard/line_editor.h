// KEYBOARD: the line editor of the operating screen. Each call takes at most one key from the
// keyboard buffer and applies it to the text being typed; it never waits and never draws.
#pragma once
#include <cstdint>

namespace telvyra {

constexpr int KEY_BUF_SIZE = 13;
constexpr int16_t KEY_LINE_MAX = 12; // characters a line holds, before its terminating zero

// Key codes as the keyboard buffer hands them out.
constexpr int16_t KEY_NONE = 0;
constexpr int16_t KEY_BACKSPACE = 8;
constexpr int16_t KEY_ENTER = 13;
constexpr int16_t KEY_CTRL_X = 24;
constexpr int16_t KEY_ESC = 27;

extern char key_buf[KEY_BUF_SIZE]; // the text typed so far, zero-terminated
extern int16_t pos;                // characters in key_buf, 0 to KEY_LINE_MAX
extern int16_t input_error;        // Enter found an empty text; the next printable key clears it

// 0 for no key or a key without meaning here, RESULT_EXIT for CTRL-X, KEY_ESC, KEY_BACKSPACE,
// KEY_ENTER (pos back to 0, the text left in key_buf), or the code of a printable character.
int16_t Get_serial_digit();

} // namespace telvyra
