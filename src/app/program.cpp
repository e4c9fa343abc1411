// The program's run: title, port dialog, frame, then search and operating loop in turn.
#include "app/program.h"

#include <cstdlib>
#include <cstring>

#include "app/operating_loop.h"
#include "app/port_choice.h"
#include "app/search.h"
#include "platform/console.h"
#include "platform/port_devices.h"
#include "platform/terminal.h"
#include "screen/console_exit.h"
#include "screen/search_view.h"
#include "screen/title_box.h"

namespace telvyra {

Program::Program(const ProgramOptions& options)
    : options_(options), wait_pass_(keys_), link_(port_, wait_pass_), receiver_(link_) {
    link_.fix_network_window(options_.reply_window_ms);
}

bool Program::search() {
    entry_.editor().reset_position();
    link_.restart_failure_count();
    draw_search_screen();
    for (;;) {
        const SearchOutcome outcome = search_for_product(receiver_, keys_, problem_line_);
        if (outcome == SearchOutcome::exit) return true;
        const Identity identity = receiver_.picture.identity;
        if (outcome == SearchOutcome::answered && identity != Identity::unknown) return false;
    }
}

int Program::chosen_com() const {
    if (!options_.device.empty()) {
        port_device_name(0, options_.device);
        return 0;
    }
    return options_.port - 1;
}

int Program::run() {
    terminal_start();
    display_title();
    console_read_key();
    set_up_port_and_frame(port_, chosen_com());
    for (;;) {
        if (search()) break;
        OperatingLoop loop(receiver_, keys_, entry_, screen_);
        if (loop.run() == KeyOutcome::exit) break;
    }
    restore_console_at_exit();
    return 0;
}

} // namespace telvyra
