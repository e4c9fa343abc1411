// The dialog box shared by the title and the port dialog: a cyan box over columns 21 to 60,
// rows 7 to 19, with a blue shadow. The console's window is left on the box.
#pragma once

namespace telvyra {

class Console;

void display_dialog(Console& console);

} // namespace telvyra
