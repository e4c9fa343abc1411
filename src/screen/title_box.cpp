// The title box shown at start.
#include "screen/title_box.h"

#include <cstring>

#include "screen/dialog_box.h"
#include "terminal/console.h"

namespace telvyra {

namespace {

constexpr int BOX_WIDTH = 40;
constexpr int BLUE = 1, CYAN = 3, BLACK = 0, WHITE = 15;

// Box coordinates: column 1, row 1 is the box's top left cell.
void write_centred(int row, const char* text) {
    console_goto((BOX_WIDTH - static_cast<int>(std::strlen(text))) / 2 + 1, row);
    console_write(text);
}

void write_at(int column, int row, const char* text) {
    console_goto(column, row);
    console_write(text);
}

} // namespace

void display_title() {
    console_window(1, 1, 80, 25);
    console_background(BLACK);
    console_clear();
    display_dialog();

    console_foreground(BLUE);
    console_background(CYAN);
    write_centred(2, "Telvyra Radio Systems");
    console_foreground(BLACK);
    write_at(9, 4, "Telvyra Control Software");
    write_at(15, 6, "Version 2.1");
    write_centred(8, "Receiver control over CI-V");
    write_centred(10, "Free software, MIT licence");

    console_foreground(WHITE);
    console_hide_cursor();
    write_at(2, 13, "Press any key to continue...");
}

} // namespace telvyra
