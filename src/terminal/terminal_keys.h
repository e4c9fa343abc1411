// Keys from the terminal, decoded by ncurses into the PC's 16-bit key codes.
#pragma once
#include <cstdint>

namespace telvyra {

// While the terminal is too small to show the screen, every key but CTRL-X is dropped.
bool terminal_key_waiting();
// The terminal has input: the next terminal_key_waiting() asks ncurses. Until then it does not,
// which spares a system call in every pass of the wait loop.
void terminal_note_input();
uint16_t terminal_read_key(); // 0 when none waits
// A key has been taken from ncurses and not yet read: until it is, the terminal's further input
// is of no use, and it waits in the terminal's own queue.
bool terminal_key_in_hand();
// Maps one key as ncurses delivers it (a character or a KEY_ code) to a PC key code; 0 for a
// key that has no PC code.
uint16_t pc_key_code(bool is_function_key, uint32_t value);
constexpr uint16_t PC_KEY_CTRL_X = 0x2D18;
constexpr uint16_t PC_KEY_CTRL_L = 0x260C;
// From now on CTRL-L is the terminal's own key: it redraws the whole screen from the screen
// model (after another program wrote over it) and never reaches the program. Before, at the
// title, it is a key like any other.
void terminal_take_redraw_key();

} // namespace telvyra
