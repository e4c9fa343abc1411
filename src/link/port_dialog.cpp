/*
 * Sets base to the I/O address of a COM port, then has initialize_port program the UART, so the
 * choice must be made first. select_port asks the operator in a dialog box. use_port takes the
 * number directly and draws nothing.
 */
#include "link/port_dialog.h"

#include "link/uart_setup.h"
#include "platform/console.h"
#include "platform/dialog_box.h"
#include "platform/port_devices.h"
#include "screen/shortened_text.h"

namespace telvyra {

namespace {

constexpr int16_t BASES[4] = {0x3F8, 0x2F8, 0x3E8, 0x2E8};
// Beside each choice, in box columns, the device it stands for; the box's last column stays
// free as a margin.
constexpr int DEVICE_COLUMN = 26, DEVICE_WIDTH = 14;
constexpr int BLUE = 1;

void show_port_devices() {
    console_foreground(BLUE);
    for (int com = 0; com < 4; ++com) {
        console_goto(DEVICE_COLUMN, 5 + com);
        console_write(shortened_in_middle(port_device(com), DEVICE_WIDTH).c_str());
    }
}

} // namespace

void select_port() {
    display_dialog();
    console_foreground(0);
    console_background(3);
    console_goto(11, 2);
    console_write(" SELECT SERIAL PORT ");
    static const char* const choices[4] = {"<1>  COM1", "<2>  COM2", "<3>  COM3", "<4>  COM4"};
    for (int i = 0; i < 4; ++i) {
        console_goto(16, 5 + i);
        console_write(choices[i]);
    }
    show_port_devices();
    console_foreground(15);
    console_goto(2, 13);
    console_write("Enter Selection...");
    for (;;) {
        const uint8_t character = static_cast<uint8_t>(console_read_key() & 0xFF);
        if (character >= '1' && character <= '4') {
            // The digit's character gives the index: '3' selects BASES[2], 0x3E8.
            base = BASES[character - '1'];
            break;
        }
        // Enter leaves base unchanged, but the UART is still programmed below; other keys are
        // ignored.
        if (character == '\r') break;
    }
    initialize_port();
}

// com_number must be 1 to 4, since it indexes BASES directly.
void use_port(int com_number) {
    base = BASES[com_number - 1];
    initialize_port();
}

} // namespace telvyra
