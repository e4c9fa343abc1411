// The drawing of the port dialog.
#include "screen/port_dialog_view.h"

#include "screen/dialog_box.h"
#include "screen/text_fit.h"
#include "terminal/console.h"

namespace telvyra {

namespace {

constexpr const char* CHOICES[4] = {"<1>  COM1", "<2>  COM2", "<3>  COM3", "<4>  COM4"};
// Beside each choice, in box columns, its device; the box's last column stays free as a margin.
constexpr int DEVICE_COLUMN = 26;
constexpr std::size_t DEVICE_WIDTH = 14;
constexpr int BLUE = 1;

void draw_devices(const PortDevices& devices) {
    console_foreground(BLUE);
    for (int i = 0; i < COM_PORTS; ++i) {
        console_goto(DEVICE_COLUMN, 5 + i);
        console_write(shorten_middle(devices[static_cast<std::size_t>(i)], DEVICE_WIDTH).c_str());
    }
}

} // namespace

void draw_port_dialog(const PortDevices& devices) {
    display_dialog();
    console_foreground(0);
    console_background(3);
    console_goto(11, 2);
    console_write(" SELECT SERIAL PORT ");
    for (int i = 0; i < 4; ++i) {
        console_goto(16, 5 + i);
        console_write(CHOICES[i]);
    }
    draw_devices(devices);
    console_foreground(15);
    console_goto(2, 13);
    console_write("Enter Selection...");
}

} // namespace telvyra
