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

void draw_devices(Console& console, const PortDevices& devices) {
    console.foreground(BLUE);
    for (int i = 0; i < COM_PORTS; ++i) {
        console.go_to(DEVICE_COLUMN, 5 + i);
        console.write(shorten_middle(devices[static_cast<std::size_t>(i)], DEVICE_WIDTH).c_str());
    }
}

} // namespace

void draw_port_dialog(Console& console, const PortDevices& devices) {
    display_dialog(console);
    console.foreground(0);
    console.background(3);
    console.go_to(11, 2);
    console.write(" SELECT SERIAL PORT ");
    for (int i = 0; i < 4; ++i) {
        console.go_to(16, 5 + i);
        console.write(CHOICES[i]);
    }
    draw_devices(console, devices);
    console.foreground(15);
    console.go_to(2, 13);
    console.write("Enter Selection...");
}

} // namespace telvyra
