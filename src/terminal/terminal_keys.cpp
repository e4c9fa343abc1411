// The keys ncurses decodes, as the PC's 16-bit key codes, and the terminal's key taken but not
// yet read.
#include "terminal/terminal_keys.h"

#include "terminal/cp437.h"
#include "terminal/terminal.h"
#include "terminal/terminal_curses.h"

namespace telvyra {

namespace {

// PC scan codes of the printable ASCII characters, from the space (32) to the tilde (126), as
// the US keyboard has them; a shifted character has the scan code of its key.
// clang-format off
constexpr uint8_t ASCII_SCAN[95] = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28, 0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,
};
// clang-format on

constexpr uint16_t ENTER = 0x1C0D, ESCAPE = 0x011B, BACKSPACE = 0x0E08, TAB = 0x0F09;
// The step-by-ten keys deliver character codes of their own, which the hot keys read.
constexpr uint16_t PAGE_UP = 0x4985, PAGE_DOWN = 0x5188;

uint16_t with_scan(uint8_t scan, uint32_t character) {
    return static_cast<uint16_t>(scan << 8 | character);
}

uint16_t function_key(uint32_t key) {
    if (key >= static_cast<uint32_t>(KEY_F(1)) && key <= static_cast<uint32_t>(KEY_F(10)))
        return static_cast<uint16_t>((0x3B + key - KEY_F(1)) << 8);
    switch (key) {
    case KEY_UP:
        return 0x4800;
    case KEY_LEFT:
        return 0x4B00;
    case KEY_RIGHT:
        return 0x4D00;
    case KEY_DOWN:
        return 0x5000;
    case KEY_HOME:
        return 0x4700;
    case KEY_END:
        return 0x4F00;
    case KEY_IC:
        return 0x5200;
    case KEY_DC:
        return 0x5300;
    case KEY_PPAGE:
        return PAGE_UP;
    case KEY_NPAGE:
        return PAGE_DOWN;
    case KEY_BACKSPACE:
        return BACKSPACE;
    case KEY_ENTER:
        return ENTER;
    case KEY_BTAB:
        return 0x0F00;
    default:
        return 0;
    }
}

uint16_t control_key(uint32_t character) {
    switch (character) {
    case 0:
        return 0x0300; // CTRL-@
    case 8:
        return BACKSPACE;
    case 9:
        return TAB;
    case 13:
        return ENTER;
    case 27:
        return ESCAPE;
    case 28:
        return 0x2B1C;
    case 29:
        return 0x1B1D;
    case 30:
        return 0x071E;
    case 31:
        return 0x0C1F;
    default: // CTRL-A to CTRL-Z: the letter's scan code with the control code
        return with_scan(ASCII_SCAN['a' + character - 1 - 32], character);
    }
}

} // namespace

uint16_t pc_key_code(bool is_function_key, uint32_t value) {
    if (is_function_key) return function_key(value);
    if (value < 32) return control_key(value);
    if (value == 127) return BACKSPACE;
    if (value < 127) return with_scan(ASCII_SCAN[value - 32], value);
    return cp437_for_typed(static_cast<char32_t>(value));
}

// Takes the next key from ncurses into waiting_key_, if it has one.
bool Terminal::take_terminal_key() {
    if (curses_->input_window == nullptr) return false;
    for (;;) {
        wint_t value = 0;
        const int kind = wget_wch(curses_->input_window, &value);
        if (kind == ERR) {
            input_may_wait_ = false;
            return false;
        }
        if (kind == KEY_CODE_YES && value == KEY_RESIZE) {
            resized();
            continue;
        }
        waiting_key_ = pc_key_code(kind == KEY_CODE_YES, static_cast<uint32_t>(value));
        if (redraw_key_taken_ && waiting_key_ == PC_KEY_CTRL_L) {
            waiting_key_ = 0;
            redraw();
            continue;
        }
        // A key typed while the screen cannot be seen must not act on it, then or later;
        // CTRL-X still ends the program.
        if (too_small() && waiting_key_ != PC_KEY_CTRL_X) waiting_key_ = 0;
        if (waiting_key_ != 0) return true;
    }
}

// Every pass of the wait loop asks; nearly always the answer is a plain no, without a call.
bool Terminal::key_waiting() {
    if (waiting_key_ != 0) return true;
    if (!input_may_wait_) return false;
    return take_terminal_key();
}

uint16_t Terminal::read_key() {
    if (!key_waiting()) return 0;
    const uint16_t key = waiting_key_;
    waiting_key_ = 0;
    return key;
}

} // namespace telvyra
