/*
 * Keeps a copy of the text last drawn and repaints the row only when the new one differs,
 * comparing after the cut to the row's width. An empty text therefore blanks the row once.
 */
#include "app/problem_line.h"

#include <cstring>

#include "platform/console.h"

namespace telvyra {

namespace {

constexpr int ROW = 22, FIRST_COLUMN = 2, TEXT_COLUMN = 3, LAST_COLUMN = 78;
// Columns 3 to 78 inclusive: 76 characters.
constexpr int TEXT_MAX = LAST_COLUMN - TEXT_COLUMN + 1;
constexpr int LIGHT_GREY = 7;

char shown[TEXT_MAX + 1] = "";

} // namespace

void show_port_problem(const char* problem) {
    char reason[TEXT_MAX + 1];
    std::strncpy(reason, problem, TEXT_MAX);
    // strncpy leaves no terminator when the text fills the buffer.
    reason[TEXT_MAX] = '\0';
    if (std::strcmp(reason, shown) == 0) return;
    std::strcpy(shown, reason);

    const int foreground = console_selected_foreground();
    for (int column = FIRST_COLUMN; column <= LAST_COLUMN; ++column) {
        console_goto(column, ROW);
        console_put(' ');
    }
    console_foreground(LIGHT_GREY);
    console_goto(TEXT_COLUMN, ROW);
    console_write(reason);
    console_foreground(foreground);
}

} // namespace telvyra
