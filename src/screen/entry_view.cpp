// The frequency entry's line and messages.
#include "screen/entry_view.h"

#include "terminal/console.h"

namespace telvyra {

namespace {

constexpr int ENTRY_LAST_COLUMN = 28;
constexpr int TYPED_TEXT_WIDTH = 13; // the typed text and its mark
constexpr int SENT_LINE_WIDTH = 20;  // the entry line once its frequency has been sent
constexpr int MESSAGE_COLUMN = 5;
constexpr int MESSAGE_ROW = 14;
constexpr int MESSAGE_WIDTH = 24;
constexpr int RED = 4;
constexpr int WHITE = 15;

// Width is at most MESSAGE_WIDTH, the widest blank run of the entry.
void write_spaces(int column, int row, int width) {
    char blanks[MESSAGE_WIDTH + 1];
    for (int i = 0; i < width; ++i)
        blanks[i] = ' ';
    blanks[width] = 0;
    console_goto(column, row);
    console_write(blanks);
}

} // namespace

void show_entry_cursor(int position) {
    console_goto(ENTRY_COLUMN + position, ENTRY_ROW);
    console_foreground(WHITE);
    console_write("_");
}

void draw_entry_line(const char* typed) {
    constexpr int WIDTH = ENTRY_LAST_COLUMN - ENTRY_COLUMN + 1;
    char line[WIDTH + 1];
    int n = 0;
    while (n < TYPED_TEXT_WIDTH - 1 && typed[n]) {
        line[n] = typed[n];
        ++n;
    }
    line[n++] = '_';
    while (n < WIDTH)
        line[n++] = ' ';
    line[n] = 0;
    console_goto(ENTRY_COLUMN, ENTRY_ROW);
    console_write(line);
}

void blank_typed_text() {
    write_spaces(ENTRY_COLUMN, ENTRY_ROW, TYPED_TEXT_WIDTH);
}

void blank_sent_line() {
    write_spaces(ENTRY_COLUMN, ENTRY_ROW, SENT_LINE_WIDTH);
}

void show_entry_message(const char* text) {
    console_goto(MESSAGE_COLUMN, MESSAGE_ROW);
    console_foreground(RED);
    console_write(text);
    console_foreground(WHITE);
}

void clear_entry_message() {
    write_spaces(MESSAGE_COLUMN, MESSAGE_ROW, MESSAGE_WIDTH);
}

} // namespace telvyra
