// The dialog box behind the title and the port dialog.
#include "screen/dialog_box.h"

#include "terminal/console.h"

namespace telvyra {

void display_dialog() {
    console_window(23, 8, 62, 20);
    console_background(1);
    console_clear();
    console_window(21, 7, 60, 19);
    console_background(3);
    console_clear();
}

} // namespace telvyra
