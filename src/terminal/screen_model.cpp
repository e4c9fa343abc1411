// Reading the screen model: a cell, its colours, a row's text.
#include "terminal/screen_model.h"

namespace telvyra {

const Cell& screen_cell(int column, int row) {
    return screen_model().cells[row - 1][column - 1];
}

int cell_foreground(const Cell& cell) { return cell.attr & 0x0F; }
int cell_background(const Cell& cell) { return (cell.attr >> 4) & 0x07; }
bool cell_blinks(const Cell& cell) { return (cell.attr & 0x80) != 0; }

void screen_text(int row, int first_column, int last_column, char* out, int out_size) {
    int n = 0;
    for (int column = first_column; column <= last_column && n < out_size - 1; ++column)
        out[n++] = static_cast<char>(screen_cell(column, row).ch);
    out[n] = '\0';
}

} // namespace telvyra
