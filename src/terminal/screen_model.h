// The program's video memory: an 80 x 25 grid of code page 437 characters with PC attributes.
// The console owns it and writes here at once; the terminal renderer only copies it out.
#pragma once
#include <cstdint>

namespace telvyra {

constexpr int SCREEN_COLUMNS = 80;
constexpr int SCREEN_ROWS = 25;

// attr is the PC attribute byte: bits 0-3 foreground, bits 4-6 background, bit 7 blink.
struct Cell {
    uint8_t ch;
    uint8_t attr;
};

struct ScreenModel {
    Cell cells[SCREEN_ROWS][SCREEN_COLUMNS];
    uint32_t generation; // advances on every change, cursor shown or hidden included
    // A bit a row (row 1 the lowest) whose cells may have changed since the renderer last
    // looked: a spinner step sends it to one row instead of all 25.
    uint32_t changed_rows;
};
static_assert(SCREEN_ROWS <= 32, "changed_rows has a bit a row");

// Light grey on black blanks, like a PC screen after a mode set.
constexpr ScreenModel blank_screen_model() {
    ScreenModel m{};
    for (auto& row : m.cells)
        for (auto& cell : row) cell = Cell{' ', 0x07};
    return m;
}

// A cell's colours.
int cell_foreground(const Cell& cell); // 0-15
int cell_background(const Cell& cell); // 0-7
bool cell_blinks(const Cell& cell);

} // namespace telvyra
