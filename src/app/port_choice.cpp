// The keys of the port dialog.
#include "app/port_choice.h"

#include "screen/operating_frame.h"
#include "screen/port_dialog_view.h"
#include "terminal/console.h"

namespace telvyra {

// Has the port chosen by key, or taken from the command line, before the UART is programmed and
// the frame drawn.
void choose_port(SerialPort& port, Keyboard& keyboard) {
    PortDevices devices;
    for (int com = 0; com < COM_PORTS; ++com)
        devices[static_cast<std::size_t>(com)] = port.device_names().device(com);
    draw_port_dialog(devices);
    for (;;) {
        const uint8_t character = static_cast<uint8_t>(keyboard.wait_key() & 0xFF);
        // Key 3 chooses index 2, which is COM3; Enter leaves the port as it was, and other keys
        // wait again.
        if (character >= '1' && character <= '4') {
            port.choose(character - '1');
            break;
        }
        if (character == '\r') break;
    }
    port.initialize();
}

void set_up_port_and_frame(SerialPort& port, Keyboard& keyboard, int chosen_com) {
    // A negative number means no choice was made, since 0 is already COM1.
    if (chosen_com < 0) {
        choose_port(port, keyboard);
    } else {
        port.choose(chosen_com);
        port.initialize();
    }
    port.initialize();
    draw_frame_and_heading();
}

} // namespace telvyra
