// The drawing of the port dialog.
#include "screen/port_dialog_view.h"

#include "platform/console.h"
#include "screen/dialog_box.h"

namespace telvyra {

namespace {
constexpr const char* CHOICES[4] = {"<1>  COM1", "<2>  COM2", "<3>  COM3", "<4>  COM4"};
} // namespace

void draw_port_dialog() {
    display_dialog();
    console_foreground(0);
    console_background(3);
    console_goto(11, 2);
    console_write(" SELECT SERIAL PORT ");
    for (int i = 0; i < 4; ++i) {
        console_goto(16, 5 + i);
        console_write(CHOICES[i]);
    }
    console_foreground(15);
    console_goto(2, 13);
    console_write("Enter Selection...");
}

} // namespace telvyra
