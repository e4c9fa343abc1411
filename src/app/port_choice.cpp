// The keys of the port dialog.
#include "app/port_choice.h"

#include "platform/console.h"
#include "screen/operating_frame.h"
#include "screen/port_dialog_view.h"

namespace telvyra {

void choose_port(SerialPort& port) {
    draw_port_dialog();
    for (;;) {
        const uint8_t character = static_cast<uint8_t>(console_read_key() & 0xFF);
        if (character >= '1' && character <= '4') {
            port.choose(character - '1');
            break;
        }
        if (character == '\r') break;
    }
    port.initialize();
}

void set_up_port_and_frame(SerialPort& port) {
    choose_port(port);
    port.initialize();
    draw_frame_and_heading();
}

} // namespace telvyra
