// The program's run: title, port dialog, frame, then search and operating loop in turn.
#include "app/program.h"

#include <cstdlib>
#include <cstring>

#include "app/operating_loop.h"
#include "app/port_choice.h"
#include "app/search.h"
#include "platform/console.h"
#include "platform/terminal.h"
#include "screen/console_exit.h"
#include "screen/search_view.h"
#include "screen/title_box.h"

namespace telvyra {

namespace {

constexpr int REPLY_WINDOW_MAX_MS = 60000;

// A network line's attempt window fixed by hand, in milliseconds, from TELVYRA_REPLY_WINDOW_MS
// (1 to 60000); 0, the measured window, when it is not set or not such a number.
int reply_window_from_environment() {
    const char* text = std::getenv("TELVYRA_REPLY_WINDOW_MS");
    if (text == nullptr || *text == '\0' || std::strlen(text) > 5) return 0;
    int ms = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9') return 0;
        ms = ms * 10 + (*c - '0');
    }
    return ms <= REPLY_WINDOW_MAX_MS ? ms : 0;
}

} // namespace

Program::Program() : wait_pass_(keys_), link_(port_, wait_pass_), receiver_(link_) {
    link_.fix_network_window(reply_window_from_environment());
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

int Program::run() {
    terminal_start();
    display_title();
    console_read_key();
    set_up_port_and_frame(port_);
    for (;;) {
        if (search()) break;
        OperatingLoop loop(receiver_, keys_, entry_, screen_);
        if (loop.run() == KeyOutcome::exit) break;
    }
    restore_console_at_exit();
    return 0;
}

} // namespace telvyra
