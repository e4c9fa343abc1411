// The line on row 22 of the search screen that names why the port's line is unusable.
#pragma once

namespace telvyra {

// Draws the reason in light grey from column 3 when it differs from the one on the line, and
// blanks the line when the reason is gone. The selected colours are kept.
void show_port_problem(const char* problem);

} // namespace telvyra
