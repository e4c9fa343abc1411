// The frame of the operating screen and the blanking of its working areas.
#include "screen/operating_frame.h"

#include <cstring>

#include "terminal/console.h"

namespace telvyra {

namespace {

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

void line(int row, uint8_t first, uint8_t divider, uint8_t last) {
    console_goto(LEFT, row);
    console_put(first);
    for (int column = INSIDE_LEFT; column <= INSIDE_RIGHT; ++column)
        console_put(column == DIVIDER_1 || column == DIVIDER_2 ? divider : horiz);
    console_put(last);
}

void sides(int row) {
    console_goto(LEFT, row);
    console_put(vert);
    console_goto(RIGHT, row);
    console_put(vert);
}

void blank(int first_row, int last_row) {
    for (int row = first_row; row <= last_row; ++row)
        for (int column = INSIDE_LEFT; column <= INSIDE_RIGHT; ++column) {
            console_goto(column, row);
            console_put(' ');
        }
}

} // namespace

void draw_frame_and_heading() {
    console_window(1, 1, 80, 25);
    console_background(BLACK);
    console_clear();
    draw_border();
    console_foreground(WHITE);
    console_background(BLACK);
    console_goto(22, 2);
    console_write("Telvyra Control Program");
    console_goto(
        MAKER_CELL_LEFT + (MAKER_CELL_WIDTH - static_cast<int>(std::strlen(MAKER_HEADING))) / 2, 2);
    console_write(MAKER_HEADING);
}

void draw_border() {
    console_foreground(BORDER_COLOR);
    console_background(BLACK);
    line(1, top_left, down_tee, top_right);
    sides(2);
    console_goto(DIVIDER_1, 2);
    console_put(vert);
    console_goto(DIVIDER_2, 2);
    console_put(vert);
    line(3, right_tee, up_tee, left_tee);
    for (int row = 4; row <= 24; ++row) {
        if (row == 10 || row == 21 || row == 23)
            line(row, right_tee, horiz, left_tee);
        else
            sides(row);
    }
    line(25, bot_left, horiz, bot_right);
    console_foreground(WHITE);
    console_goto(5, 2);
    console_write("Version  2.1");
}

void clear_working_areas() {
    blank(5, 9);
    blank(11, 20);
    blank(22, 22);
}

} // namespace telvyra
