// telvyra: the command line read first; without options, the run itself: the title, the port,
// then the search and the operating screen by turns until CTRL-X.
#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/device_listing.h"
#include "app/frame.h"
#include "app/operating_loop.h"
#include "app/search.h"
#include "app/title.h"
#include "keyboard/line_editor.h"
#include "link/result_codes.h"
#include "link/timeout.h"
#include "platform/console.h"
#include "platform/port_devices.h"
#include "platform/serial_inventory.h"
#include "platform/terminal.h"
#include "receiver/identity.h"
#include "screen/field.h"

namespace telvyra {
namespace {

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

// The port the command line chose, if any: a DEVICE named stands behind COM1.
int chosen_port(const ProgramOptions& options) {
    if (options.device.empty()) return options.port;
    port_device_name(0, options.device);
    return 1;
}

int run(const ProgramOptions& options) {
    terminal_start();
    display_title();
    console_read_key();
    Initialize(chosen_port(options));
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

// The runs that print and end: help, version, the device list, a mistake.
int answer(const CommandLine& line) {
    if (line.verdict == CommandLineVerdict::Mistaken) {
        std::fputs(mistake_text(line.problem).c_str(), stderr);
        return 2;
    }
    switch (line.options.action) {
    case ProgramAction::ShowHelp:
        std::fputs(help_text(), stdout);
        break;
    case ProgramAction::ShowVersion:
        std::fputs(version_text(), stdout);
        break;
    case ProgramAction::ListDevices:
        std::fputs(device_listing_text(list_serial_devices()).c_str(), stdout);
        break;
    case ProgramAction::Operate:
        break;
    }
    return 0;
}

} // namespace
} // namespace telvyra

int main(int argc, char** argv) {
    using namespace telvyra;
    const CommandLine line = read_command_line(std::vector<std::string>(argv + 1, argv + argc));
    if (line.verdict == CommandLineVerdict::Mistaken || line.options.action != ProgramAction::Operate)
        return answer(line);
    return run(line.options);
}
