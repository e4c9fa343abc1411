// The problem line of the search screen.
#include "screen/problem_line.h"

#include <cstring>

#include "platform/console.h"

namespace telvyra {

namespace {
constexpr int LIGHT_GREY = 7;
} // namespace

void ProblemLine::show(const char* problem) {
    char reason[TEXT_MAX + 1];
    std::strncpy(reason, problem, TEXT_MAX);
    reason[TEXT_MAX] = '\0';
    if (std::strcmp(reason, shown_) == 0) return;
    std::strcpy(shown_, reason);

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
