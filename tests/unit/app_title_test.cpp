// The title box: its texts at their places on the screen.
#include <gtest/gtest.h>

#include "screen/title_box.h"
#include "screen_checks.h"
#include "terminal/console.h"
#include "terminal/screen_model.h"

using namespace telvyra;
using namespace telvyra::test;

namespace {

TEST(Title, TextsStandInTheBoxAtTheirPlaces) {
    Console console;
    // Without this a screen that was never cleared could pass for a cleared one.
    fill_screen(console, 'X');
    display_title(console);

    const struct {
        int column, row;
        const char* text;
        int fg;
    } lines[] = {
        {30, 8, "Telvyra Radio Systems", 1},
        {29, 10, "Telvyra Control Software", 0},
        {35, 12, "Version 2.1", 0},
        {28, 14, "Receiver control over CI-V", 0},
        {28, 16, "Free software, MIT licence", 0},
        {22, 19, "Press any key to continue...", 15},
    };
    // The last argument is the background: every text stands on the box's colour 3, the prompt
    // included.
    for (const auto& line : lines)
        expect_drawn(console, line.column, line.row, line.text, line.fg, 3);

    EXPECT_EQ(text_at(console, 1, 1, 80), std::string(80, ' ')) << "the screen was cleared";
    // This cell and the next checked are opposite corners of the box, columns 21 to 60 and rows 7
    // to 19.
    EXPECT_EQ(cell_background(console.cell(21, 7)), 3);
    EXPECT_EQ(cell_background(console.cell(60, 19)), 3);
    EXPECT_EQ(cell_background(console.cell(61, 8)), 1) << "shadow at the right";
    EXPECT_EQ(cell_background(console.cell(62, 20)), 1);
    EXPECT_EQ(cell_background(console.cell(23, 20)), 1) << "shadow at the bottom";
    // The shadow is set off to the right: along row 20 it begins in column 23, so column 22 keeps
    // the screen's background.
    EXPECT_EQ(cell_background(console.cell(22, 20)), 0);
    EXPECT_FALSE(console.cursor_visible());

    // Positions count from the window's corner, so 1, 1 lands on the box's corner at column 21,
    // row 7.
    console.go_to(1, 1);
    EXPECT_EQ(console.cursor_column(), 21) << "the window is left on the box";
    EXPECT_EQ(console.cursor_row(), 7);
}

} // namespace
