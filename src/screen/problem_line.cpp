// The problem line of the search screen: the text composed to fit, and drawn when it changes.
#include "screen/problem_line.h"

#include "platform/console.h"
#include "screen/text_fit.h"

namespace telvyra {

namespace {

constexpr int LIGHT_GREY = 7;
constexpr const char* SEPARATOR = ": ";

// The whole line, the name shortened to the room the port and the reason leave it; a reason
// too long even for that is cut at the line's end.
std::string compose(const PortProblem& problem) {
    constexpr std::size_t width = ProblemLine::TEXT_MAX;
    if (problem.reason[0] == '\0') return "";
    const std::string head = std::string(problem.port) + SEPARATOR;
    const std::string tail = std::string(SEPARATOR) + problem.reason;
    std::string line;
    if (problem.port[0] == '\0') {
        line = problem.reason;
    } else if (problem.name[0] == '\0') {
        line = head + problem.reason;
    } else {
        const std::size_t used = head.size() + tail.size();
        const std::size_t room = used < width ? width - used : 0;
        const std::size_t name_width = room > LEFT_OUT.size() ? room : LEFT_OUT.size();
        line = head + shorten_middle(problem.name, name_width) + tail;
    }
    return line.substr(0, width);
}

} // namespace

void ProblemLine::show(const PortProblem& problem) {
    const std::string line = compose(problem);
    if (line == shown_) return;
    shown_ = line;

    const int foreground = console_selected_foreground();
    for (int column = FIRST_COLUMN; column <= LAST_COLUMN; ++column) {
        console_goto(column, ROW);
        console_put(' ');
    }
    console_foreground(LIGHT_GREY);
    console_goto(TEXT_COLUMN, ROW);
    console_write(line.c_str());
    console_foreground(foreground);
}

} // namespace telvyra
