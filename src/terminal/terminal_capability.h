// One capability of the terminal's terminfo entry as the writer sends it: its text without
// padding, and for one with parameters the result for each parameter used, composed once.
#pragma once
#include <string>
#include <vector>

namespace telvyra {

// Terminfo strings may ask for padding ("$<5>"); no terminal this program drives needs it,
// and ncurses sends none to one that has flow control either.
void append_without_padding(std::string& out, const char* text);

class TerminalCapability {
  public:
    // The capability's text (nullptr where the terminal has none), and for one with parameters
    // how many values each of its first two takes (0 to count - 1) that are composed once;
    // other values are composed on each use.
    void take(const char* text, int first_values = 0, int second_values = 1);
    bool present() const { return text_ != nullptr; }

    // Appends the capability without parameters; nothing where the terminal has none.
    void append(std::string& out) const { out += fixed_; }
    // Appends the capability with these parameters (tiparm's result without padding).
    void append(std::string& out, int first) { append(out, first, 0); }
    void append(std::string& out, int first, int second);

  private:
    void compose(std::string& out, int first, int second) const;

    const char* text_ = nullptr;
    std::string fixed_;
    int first_values_ = 0, second_values_ = 0; // 0 where no result is kept
    std::vector<std::string> results_;         // first * second_values_ + second
    std::vector<bool> composed_;
};

} // namespace telvyra
