#include <cstdio>
#include <cstring>

#include "app/frame.h"
#include "app/operating_loop.h"
#include "app/search.h"
#include "app/title.h"
#include "keyboard/line_editor.h"
#include "link/result_codes.h"
#include "link/timeout.h"
#include "platform/console.h"
#include "platform/terminal.h"
#include "receiver/identity.h"
#include "screen/field.h"

namespace telvyra {
namespace {

constexpr const char* USAGE = "Usage: telvyra [--help | --version]\n";

constexpr const char* HELP =
    "Telvyra Control Software: controls a Telvyra receiver on a serial line from a full-screen\n"
    "text display of at least 80 x 25.\n"
    "\n"
    "At start choose the serial port COM1 to COM4. Their devices are /dev/ttyS0 to /dev/ttyS3,\n"
    "or the devices named by TELVYRA_COM1 to TELVYRA_COM4 (for example\n"
    "TELVYRA_COM1=/dev/ttyUSB0). The line runs at 9600 baud, 8 data bits, no parity, 1 stop\n"
    "bit. CTRL-X ends the program.\n"
    "\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n";

// Whole screen, start-up text mode, normal cursor, light grey on black, cleared.
void shut_down() {
    console_window(1, 1, 80, 25);
    console_restore_mode();
    console_normal_cursor();
    console_foreground(7);
    console_background(0);
    console_clear();
}

bool identified(int16_t result) {
    return result == RESULT_VALID && (device == DEVICE_NATIVE || device == DEVICE_EMULATION);
}

int run() {
    terminal_start();
    display_title();
    console_read_key();
    Initialize();
    for (;;) {
        pos = 0;
        count = 0;
        previous = 0;
        clr_ol_fields();
        Field lblExit1("CTRL-X", 37, 14, 7, 0);
        Field lblExit2("To Exit", 37, 15, 7, 0);
        console_goto(24, 12);
        console_write("Unable to Communicate With Telvyra");
        int16_t result;
        do {
            result = search_for_product();
        } while (result != RESULT_EXIT && !identified(result));
        if (result == RESULT_EXIT || Telvyra_direct_frequency_entry() == RESULT_EXIT) {
            shut_down();
            return 0;
        }
    }
}

int command_line(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(USAGE, stdout);
        std::fputs(HELP, stdout);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::fputs("Telvyra Control Software " TELVYRA_VERSION "\n", stdout);
        return 0;
    }
    std::fputs(USAGE, stderr);
    return 2;
}

} // namespace
} // namespace telvyra

int main(int argc, char** argv) {
    if (argc > 1) return telvyra::command_line(argc, argv);
    return telvyra::run();
}
