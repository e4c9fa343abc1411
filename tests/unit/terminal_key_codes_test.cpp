// Keys from the terminal, as ncurses decodes them, become the PC's 16-bit key codes, and from
// those the one-byte codes the program reads.
#include <gtest/gtest.h>

#include <curses.h>

#include "keyboard/key_buffer.h"
#include "terminal/terminal_keys.h"

using namespace telvyra;

namespace {

// Checks the two steps from a terminal key to the byte read by the program: pc_key_code turns a
// character or an ncurses key code into a 16-bit code, and KeyBuffer::encode reduces that to one
// byte. One table lists keys with both results, another lists input that must give 0, and a last
// test sweeps the printable characters.
struct KeyCase {
    const char* name;
    bool is_function_key; // a KEY_ code from ncurses, not a character
    uint32_t value;
    uint16_t pc_code;
    // The low byte of pc_code when it is not zero, as 0x1E61 gives 0x61 = 97; otherwise the high
    // byte plus 127, as 0x4800 gives 72 + 127 = 199. Different keys can share a byte: Page Up and
    // a-grave both give 133.
    uint8_t key_byte; // what the keyboard buffer hands out
};

const KeyCase KEYS[] = {
    {"a", false, 'a', 0x1E61, 97},
    {"A", false, 'A', 0x1E41, 65},
    {"x", false, 'x', 0x2D78, 120},
    {"1", false, '1', 0x0231, 49},
    {"0", false, '0', 0x0B30, 48},
    {"space", false, ' ', 0x3920, 32},
    {"full stop", false, '.', 0x342E, 46},
    {"slash", false, '/', 0x352F, 47},
    {"tilde", false, '~', 0x297E, 126},
    {"Enter (CR)", false, 13, 0x1C0D, 13},
    {"Enter (keypad)", true, KEY_ENTER, 0x1C0D, 13},
    {"Esc", false, 27, 0x011B, 27},
    {"Backspace (DEL)", false, 127, 0x0E08, 8},
    {"Backspace (CTRL-H)", false, 8, 0x0E08, 8},
    {"Backspace (key)", true, KEY_BACKSPACE, 0x0E08, 8},
    {"Tab", false, 9, 0x0F09, 9},
    {"CTRL-A", false, 1, 0x1E01, 1},
    {"CTRL-C", false, 3, 0x2E03, 3},
    {"CTRL-Q", false, 17, 0x1011, 17},
    {"CTRL-S", false, 19, 0x1F13, 19},
    {"CTRL-X", false, 24, 0x2D18, 24},
    {"CTRL-Z", false, 26, 0x2C1A, 26},
    {"up", true, KEY_UP, 0x4800, 199},
    {"left", true, KEY_LEFT, 0x4B00, 202},
    {"right", true, KEY_RIGHT, 0x4D00, 204},
    {"down", true, KEY_DOWN, 0x5000, 207},
    {"F1", true, static_cast<uint32_t>(KEY_F(1)), 0x3B00, 186},
    {"F10", true, static_cast<uint32_t>(KEY_F(10)), 0x4400, 195},
    {"Home", true, KEY_HOME, 0x4700, 198},
    {"End", true, KEY_END, 0x4F00, 206},
    {"Insert", true, KEY_IC, 0x5200, 209},
    {"Delete", true, KEY_DC, 0x5300, 210},
    {"Page Up", true, KEY_PPAGE, 0x4985, 133},
    {"Page Down", true, KEY_NPAGE, 0x5188, 136},
    {"a-grave", false, 0x00E0, 0x0085, 133},
    {"C-cedilla", false, 0x00C7, 0x0080, 128},
    {"y-diaeresis", false, 0x00FF, 0x0098, 152},
    {"box corner typed", false, 0x2554, 0x00C9, 201},
};

// The last two fields are not read for these entries; the test compares the result with 0
// directly.
const KeyCase NOT_KEYS[] = {
    {"F11", true, static_cast<uint32_t>(KEY_F(11)), 0, 0},
    {"resize", true, KEY_RESIZE, 0, 0},
    {"mouse", true, KEY_MOUSE, 0, 0},
    {"euro sign (not in code page 437)", false, 0x20AC, 0, 0},
    {"no-break space (code 255 reads as no character)", false, 0x00A0, 0, 0},
    {"smiley (a control code's picture)", false, 0x263A, 0, 0},
};

TEST(PcKeyCode, MapsEveryKeyThePcHas) {
    for (const KeyCase& k : KEYS) {
        SCOPED_TRACE(k.name);
        const uint16_t code = pc_key_code(k.is_function_key, k.value);
        EXPECT_EQ(code, k.pc_code);
        // Encodes the code just computed, not the expected one, so the two steps are tested joined
        // together.
        EXPECT_EQ(KeyBuffer::encode(code), k.key_byte);
    }
}

TEST(PcKeyCode, KeysWithoutPcCodeAreDropped) {
    for (const KeyCase& k : NOT_KEYS) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(pc_key_code(k.is_function_key, k.value), 0);
    }
}

TEST(PcKeyCode, EveryPrintableCharacterKeepsItsCode) {
    // Stops before 127, which arrives as Backspace and becomes 0x0E08.
    for (uint32_t c = 32; c < 127; ++c) {
        const uint16_t code = pc_key_code(false, c);
        EXPECT_EQ(code & 0xFF, c) << static_cast<char>(c);
        // A typed printable character carries a nonzero high byte, unlike the upper-half
        // characters in the table, such as a-grave with 0x0085.
        EXPECT_NE(code >> 8, 0) << static_cast<char>(c);
    }
}

} // namespace
