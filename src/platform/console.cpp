#include "platform/console.h"

#include <cstdlib>

#include "platform/keyboard_service.h"
#include "platform/key_wait.h"
#include "platform/screen_model.h"
#include "platform/terminal.h"
#include "platform/terminal_keys.h"

namespace telvyra {

namespace {

struct ConsoleState {
    int left = 1, top = 1, right = SCREEN_COLUMNS, bottom = SCREEN_ROWS; // window, screen coords
    int column = 1, row = 1;                                             // cursor, screen coords
    int foreground = 7, background = 0;
    bool cursor_visible = true;
    bool past_end = false; // the last write filled the window's last cell
};

ConsoleState& console() {
    static ConsoleState state;
    return state;
}

int clamp(int value, int low, int high) { return value < low ? low : (value > high ? high : value); }

uint8_t attribute(const ConsoleState& c) {
    return static_cast<uint8_t>((c.foreground & 0x8F) | ((c.background & 0x07) << 4));
}

// Writes one character at the cursor and moves the cursor on; the caller has checked that the
// window's end is not passed.
void put_at_cursor(ConsoleState& c, ScreenModel& model, uint8_t ch, uint8_t attr) {
    Cell& cell = model.cells[c.row - 1][c.column - 1];
    if (cell.ch != ch || cell.attr != attr) {
        cell = Cell{ch, attr};
        ++model.generation;
        model.changed_rows |= 1u << (c.row - 1);
    }
    if (c.column < c.right) {
        ++c.column;
    } else if (c.row < c.bottom) {
        c.column = c.left;
        ++c.row;
    } else {
        c.past_end = true;
    }
}

} // namespace

void console_window(int left, int top, int right, int bottom) {
    ConsoleState& c = console();
    left = clamp(left, 1, SCREEN_COLUMNS);
    right = clamp(right, 1, SCREEN_COLUMNS);
    top = clamp(top, 1, SCREEN_ROWS);
    bottom = clamp(bottom, 1, SCREEN_ROWS);
    if (left > right || top > bottom) return;
    c.left = left;
    c.top = top;
    c.right = right;
    c.bottom = bottom;
    c.column = left;
    c.row = top;
    c.past_end = false;
}

void console_clear() {
    ConsoleState& c = console();
    ScreenModel& model = screen_model();
    const uint8_t attr = static_cast<uint8_t>((c.background & 0x07) << 4 | (c.foreground & 0x0F));
    for (int row = c.top; row <= c.bottom; ++row) {
        for (int column = c.left; column <= c.right; ++column)
            model.cells[row - 1][column - 1] = Cell{' ', attr};
        model.changed_rows |= 1u << (row - 1);
    }
    ++model.generation;
    c.column = c.left;
    c.row = c.top;
    c.past_end = false;
}

void console_goto(int x, int y) {
    ConsoleState& c = console();
    const int column = c.left + x - 1;
    const int row = c.top + y - 1;
    if (x < 1 || y < 1 || column > c.right || row > c.bottom) return;
    c.column = column;
    c.row = row;
    c.past_end = false;
}

void console_foreground(int color) { console().foreground = color & 143; }
void console_background(int color) { console().background = color & 7; }

void console_put(uint8_t ch) {
    ConsoleState& c = console();
    if (c.past_end) return;
    put_at_cursor(c, screen_model(), ch, attribute(c));
}

// Every pass of the wait loop writes here (the clock), so the state, the model and the
// attribute are looked up once per text, not once per character.
void console_write(const char* text) {
    ConsoleState& c = console();
    ScreenModel& model = screen_model();
    const uint8_t attr = attribute(c);
    for (const char* p = text; *p != '\0' && !c.past_end; ++p)
        put_at_cursor(c, model, static_cast<uint8_t>(*p), attr);
}

void console_hide_cursor() {
    console().cursor_visible = false;
    ++screen_model().generation;
}

void console_normal_cursor() {
    console().cursor_visible = true;
    ++screen_model().generation;
}

void console_restore_mode() { terminal_stop(); }

uint16_t console_read_key() {
    terminal_flush();
    while (!keyboard_key_waiting()) wait_for_key();
    const uint16_t key = keyboard_read_key();
    // The title and the port dialog cannot be seen: CTRL-X, the one key taken then, ends the
    // program here as it does everywhere else.
    if (key == PC_KEY_CTRL_X && terminal_too_small()) terminal_end_program(EXIT_SUCCESS);
    return key;
}

int console_cursor_column() { return console().column; }
int console_cursor_row() { return console().row; }
int console_selected_foreground() { return console().foreground; }
int console_selected_background() { return console().background; }
bool console_cursor_visible() { return console().cursor_visible; }

} // namespace telvyra
