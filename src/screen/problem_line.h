// The line on row 22 of the search screen that names why the port's line is unusable.
#pragma once

namespace telvyra {

class ProblemLine {
  public:
    static constexpr int ROW = 22, FIRST_COLUMN = 2, TEXT_COLUMN = 3, LAST_COLUMN = 78;
    static constexpr int TEXT_MAX = LAST_COLUMN - TEXT_COLUMN + 1;

    // Draws the reason in light grey from column 3 when it differs from the one on the line, and
    // blanks the line when the reason is gone. The selected colours are kept.
    void show(const char* problem);

  private:
    char shown_[TEXT_MAX + 1] = "";
};

} // namespace telvyra
