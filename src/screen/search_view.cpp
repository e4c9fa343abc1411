// The drawing of the search screen.
#include "screen/search_view.h"

#include "screen/field.h"
#include "screen/operating_frame.h"
#include "terminal/console.h"

namespace telvyra {

namespace {
constexpr int MESSAGE_COLUMN = 24, MESSAGE_ROW = 12;
} // namespace

void draw_search_screen() {
    clear_working_areas();
    Field exit_key("CTRL-X", 37, 14, 7, 0);
    Field exit_text("To Exit", 37, 15, 7, 0);
    console_goto(MESSAGE_COLUMN, MESSAGE_ROW);
    console_write("Unable to Communicate With Telvyra");
}

void blank_search_message() {
    console_goto(MESSAGE_COLUMN, MESSAGE_ROW);
    console_write("                                       ");
}

} // namespace telvyra
