// The line on row 22 of the search screen that names why the port's line is unusable.
#pragma once
#include <string>

namespace telvyra {

class Console;

// What is wrong with a port's line: "COM1", the device's name ("" when the reason is about the
// name's variable) and the reason; reason "" while the line works. A trouble that is not the
// port's has no port and stands as its reason alone.
struct PortProblem {
    const char* port = "";
    const char* name = "";
    const char* reason = "";
};

// The whole line, "PORT: NAME: REASON" (either of the first two may be missing), with the name
// shortened in the middle to the room the port and the reason leave it within `width`; a reason
// too long even for that is cut at the width.
std::string port_problem_text(const PortProblem& problem, std::size_t width = std::string::npos);

class ProblemLine {
  public:
    explicit ProblemLine(Console& console) : console_(console) {}

    static constexpr int ROW = 22, FIRST_COLUMN = 2, TEXT_COLUMN = 3, LAST_COLUMN = 78;
    static constexpr int TEXT_MAX = LAST_COLUMN - TEXT_COLUMN + 1;

    // Draws "PORT: NAME: REASON" in light grey from column 3 when it differs from what the line
    // shows, and blanks the line when the reason is gone. A name too long for the line is
    // shortened in its middle, so the reason stays whole. The selected colours are kept.
    void show(const PortProblem& problem);

  private:
    Console& console_;
    std::string shown_;
};

} // namespace telvyra
