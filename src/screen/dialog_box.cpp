// The dialog box behind the title and the port dialog.
#include "screen/dialog_box.h"

#include "terminal/console.h"

namespace telvyra {

void display_dialog(Console& console) {
    console.window(23, 8, 62, 20);
    console.background(1);
    console.clear();
    console.window(21, 7, 60, 19);
    console.background(3);
    console.clear();
}

} // namespace telvyra
