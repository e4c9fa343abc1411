// The drawing of the search screen.
#include "screen/search_view.h"

#include "screen/field.h"
#include "screen/operating_frame.h"
#include "terminal/console.h"

namespace telvyra {

namespace {
// Draws the no-answer message with the exit hint below it, and later blanks the message alone.
// Both functions start from the same cell, and the blanks must stay at least as long as the
// message's 34 characters.
constexpr int MESSAGE_COLUMN = 24, MESSAGE_ROW = 12;
} // namespace

void draw_search_screen(Console& console) {
    clear_working_areas(console);
    Field exit_key(console, "CTRL-X", 37, 14, 7, 0);
    Field exit_text(console, "To Exit", 37, 15, 7, 0);
    console.go_to(MESSAGE_COLUMN, MESSAGE_ROW);
    console.write("Unable to Communicate With Telvyra");
}

void blank_search_message(Console& console) {
    console.go_to(MESSAGE_COLUMN, MESSAGE_ROW);
    console.write("                                       ");
}

} // namespace telvyra
