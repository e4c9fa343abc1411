// The title box at start: the program's name, version and licence over the dialog box.
#pragma once

namespace telvyra {

class Console;

// The title box; hides the cursor until the shutdown. The console's window is left on the box.
void display_title(Console& console);

} // namespace telvyra
