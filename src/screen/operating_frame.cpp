// The frame of the operating screen and the blanking of its working areas.
#include "screen/operating_frame.h"

#include <cstring>

#include "terminal/console.h"

namespace telvyra {

namespace {

// Draws the double-line frame of the operating screen with its three-cell heading, and blanks the
// areas inside it. draw_frame_and_heading() clears the full window first, has draw_border() draw
// the frame, and only then writes the heading texts into it. clear_working_areas() can wipe the
// inside later without a redraw, because its rows and columns steer clear of the lines drawn here.
constexpr int BORDER_COLOR = 9;

// Code page 437 double-line box drawing.
constexpr uint8_t top_left = 201;
constexpr uint8_t top_right = 187;
constexpr uint8_t bot_left = 200;
constexpr uint8_t bot_right = 188;
constexpr uint8_t horiz = 205;
constexpr uint8_t vert = 186;
constexpr uint8_t right_tee = 204;
constexpr uint8_t left_tee = 185;
constexpr uint8_t down_tee = 203;
constexpr uint8_t up_tee = 202;

constexpr int LEFT = 1, RIGHT = 79, INSIDE_LEFT = 2, INSIDE_RIGHT = 78;
constexpr int DIVIDER_1 = 20, DIVIDER_2 = 46;
constexpr int WHITE = 15, BLACK = 0;

// Heading cell of the maker's name, columns 47 to 78.
constexpr int MAKER_CELL_LEFT = 47, MAKER_CELL_WIDTH = 32;
constexpr const char* MAKER_HEADING = "Telvyra Radio 2026";

// Rows 1 and 3 pass tees that meet the vertical strokes of row 2 at columns 20 and 46; the other
// rows pass horiz as the divider, which gives an unbroken rule.
void line(Console& console, int row, uint8_t first, uint8_t divider, uint8_t last) {
    console.go_to(LEFT, row);
    console.put(first);
    for (int column = INSIDE_LEFT; column <= INSIDE_RIGHT; ++column)
        console.put(column == DIVIDER_1 || column == DIVIDER_2 ? divider : horiz);
    console.put(last);
}

void sides(Console& console, int row) {
    console.go_to(LEFT, row);
    console.put(vert);
    console.go_to(RIGHT, row);
    console.put(vert);
}

void blank(Console& console, int first_row, int last_row) {
    for (int row = first_row; row <= last_row; ++row)
        for (int column = INSIDE_LEFT; column <= INSIDE_RIGHT; ++column) {
            console.go_to(column, row);
            console.put(' ');
        }
}

} // namespace

void draw_frame_and_heading(Console& console) {
    console.window(1, 1, 80, 25);
    console.background(BLACK);
    console.clear();
    draw_border(console);
    console.foreground(WHITE);
    console.background(BLACK);
    console.go_to(22, 2);
    console.write("Telvyra Control Program");
    // The 18 characters leave 14 of the cell's 32 columns over, 7 on each side, so the text starts
    // at column 54. A heading longer than the cell would run into the frame.
    console.go_to(
        MAKER_CELL_LEFT + (MAKER_CELL_WIDTH - static_cast<int>(std::strlen(MAKER_HEADING))) / 2, 2);
    console.write(MAKER_HEADING);
}

void draw_border(Console& console) {
    console.foreground(BORDER_COLOR);
    console.background(BLACK);
    line(console, 1, top_left, down_tee, top_right);
    sides(console, 2);
    console.go_to(DIVIDER_1, 2);
    console.put(vert);
    console.go_to(DIVIDER_2, 2);
    console.put(vert);
    line(console, 3, right_tee, up_tee, left_tee);
    for (int row = 4; row <= 24; ++row) {
        if (row == 10 || row == 21 || row == 23)
            line(console, row, right_tee, horiz, left_tee);
        else
            sides(console, row);
    }
    line(console, 25, bot_left, horiz, bot_right);
    console.foreground(WHITE);
    console.go_to(5, 2);
    console.write("Version  2.1");
}

void clear_working_areas(Console& console) {
    // The ranges leave out rules 10, 21 and 23 as well as rows 4 and 24; moving a rule in
    // draw_border() means changing them too.
    blank(console, 5, 9);
    blank(console, 11, 20);
    blank(console, 22, 22);
}

} // namespace telvyra
