// The title box shown at start.
#include "screen/title_box.h"

#include <cstring>

#include "screen/dialog_box.h"
#include "terminal/console.h"

namespace telvyra {

namespace {

// Clears the screen to black, draws the dialog box and fills it with the centred and placed title
// texts. display_dialog() has to come before the texts, since their columns and rows count from
// the box it sets up. The function returns without waiting for the key it prompts for.
constexpr int BOX_WIDTH = 40;
constexpr int BLUE = 1, CYAN = 3, BLACK = 0, WHITE = 15;

// Box coordinates: column 1, row 1 is the box's top left cell.
void write_centred(Console& console, int row, const char* text) {
    // A text of 21 characters gives (40 - 21) / 2 + 1 = 10, leaving 9 columns free before it and
    // 10 after.
    console.go_to((BOX_WIDTH - static_cast<int>(std::strlen(text))) / 2 + 1, row);
    console.write(text);
}

void write_at(Console& console, int column, int row, const char* text) {
    console.go_to(column, row);
    console.write(text);
}

} // namespace

void display_title(Console& console) {
    console.window(1, 1, 80, 25);
    console.background(BLACK);
    console.clear();
    display_dialog(console);

    console.foreground(BLUE);
    console.background(CYAN);
    write_centred(console, 2, "Telvyra Radio Systems");
    console.foreground(BLACK);
    write_at(console, 9, 4, "Telvyra Control Software");
    write_at(console, 15, 6, "Version 2.1");
    write_centred(console, 8, "Receiver control over CI-V");
    write_centred(console, 10, "Free software, MIT licence");

    console.foreground(WHITE);
    // The cursor is still hidden when the function returns.
    console.hide_cursor();
    write_at(console, 2, 13, "Press any key to continue...");
}

} // namespace telvyra
