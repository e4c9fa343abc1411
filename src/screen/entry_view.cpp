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
void write_spaces(Console& console, int column, int row, int width) {
    char blanks[MESSAGE_WIDTH + 1];
    for (int i = 0; i < width; ++i)
        blanks[i] = ' ';
    blanks[width] = 0;
    console.go_to(column, row);
    console.write(blanks);
}

} // namespace

void show_entry_cursor(Console& console, int position) {
    console.go_to(ENTRY_COLUMN + position, ENTRY_ROW);
    console.foreground(WHITE);
    console.write("_");
}

void draw_entry_line(Console& console, const char* typed) {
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
    console.go_to(ENTRY_COLUMN, ENTRY_ROW);
    console.write(line);
}

void blank_typed_text(Console& console) {
    write_spaces(console, ENTRY_COLUMN, ENTRY_ROW, TYPED_TEXT_WIDTH);
}

void blank_sent_line(Console& console) {
    write_spaces(console, ENTRY_COLUMN, ENTRY_ROW, SENT_LINE_WIDTH);
}

void show_entry_message(Console& console, const char* text) {
    console.go_to(MESSAGE_COLUMN, MESSAGE_ROW);
    console.foreground(RED);
    console.write(text);
    console.foreground(WHITE);
}

void clear_entry_message(Console& console) {
    write_spaces(console, MESSAGE_COLUMN, MESSAGE_ROW, MESSAGE_WIDTH);
}

} // namespace telvyra
