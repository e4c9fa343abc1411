// Reading a cell of the screen model: its colours.
#include "terminal/screen_model.h"

namespace telvyra {

int cell_foreground(const Cell& cell) { return cell.attr & 0x0F; }
int cell_background(const Cell& cell) { return (cell.attr >> 4) & 0x07; }
bool cell_blinks(const Cell& cell) { return (cell.attr & 0x80) != 0; }

} // namespace telvyra
