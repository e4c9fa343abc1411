// The problem line of the search screen: the text composed to fit, and drawn when it changes.
#include "screen/problem_line.h"

#include "screen/text_fit.h"
#include "terminal/console.h"

namespace telvyra {

namespace {

// Composes the one-line description of a port problem and redraws its row only when that text
// changes. show() asks port_problem_text() for a line of at most 76 columns, compares it with the
// last one drawn, and blanks the row before writing, so no tail of a longer line remains.
constexpr int LIGHT_GREY = 7;
constexpr const char* SEPARATOR = ": ";

} // namespace

std::string port_problem_text(const PortProblem& problem, std::size_t width) {
    if (problem.reason[0] == '\0') return "";
    if (problem.port[0] == '\0') return std::string(problem.reason).substr(0, width);
    const std::string head = std::string(problem.port) + SEPARATOR;
    if (problem.name[0] == '\0') return (head + problem.reason).substr(0, width);
    const std::string tail = std::string(SEPARATOR) + problem.reason;
    // Without a width limit nothing is shortened, and the arithmetic below is skipped.
    if (width == std::string::npos) return head + problem.name + tail;
    const std::size_t used = head.size() + tail.size();
    const std::size_t room = used < width ? width - used : 0;
    // With "COM1" and a reason of 9 characters, 6 + 11 columns are used and the name gets 59 of
    // 76. It keeps at least the three of LEFT_OUT, so an overlong reason loses its end in the
    // final cut.
    const std::size_t name_width = room > LEFT_OUT.size() ? room : LEFT_OUT.size();
    return (head + shorten_middle(problem.name, name_width) + tail).substr(0, width);
}

void ProblemLine::show(const PortProblem& problem) {
    const std::string line = port_problem_text(problem, TEXT_MAX);
    if (line == shown_) return;
    shown_ = line;

    const int foreground = console_.selected_foreground();
    for (int column = FIRST_COLUMN; column <= LAST_COLUMN; ++column) {
        console_.go_to(column, ROW);
        console_.put(' ');
    }
    console_.foreground(LIGHT_GREY);
    console_.go_to(TEXT_COLUMN, ROW);
    console_.write(line.c_str());
    console_.foreground(foreground);
}

} // namespace telvyra
