// The terminal's capabilities as the writer sends them, each composed once.
#include "terminal/terminal_capability.h"

#include <curses.h>

#include <cstring>

namespace telvyra {

void append_without_padding(std::string& out, const char* text) {
    for (const char* p = text; *p != '\0'; ++p) {
        if (p[0] == '$' && p[1] == '<') {
            const char* end = p + 2;
            while (*end != '\0' && *end != '>')
                ++end;
            if (*end == '>') {
                p = end;
                continue;
            }
        }
        out.push_back(*p);
    }
}

void TerminalCapability::take(const char* text, int first_values, int second_values) {
    text_ = text;
    fixed_.clear();
    if (text != nullptr) append_without_padding(fixed_, text);
    // tiparm's result depends on the text and the parameters alone, unless the text keeps
    // values in variables (%P, %g): the static ones last from one call to the next, and such
    // a capability is composed on each use.
    const bool kept_results = text != nullptr && first_values > 0 && second_values > 0 &&
                              std::strstr(text, "%P") == nullptr &&
                              std::strstr(text, "%g") == nullptr;
    first_values_ = kept_results ? first_values : 0;
    second_values_ = kept_results ? second_values : 0;
    const std::size_t size = static_cast<std::size_t>(first_values_) * second_values_;
    results_.assign(size, std::string());
    composed_.assign(size, false);
}

void TerminalCapability::compose(std::string& out, int first, int second) const {
    const char* composed = tiparm(text_, first, second);
    if (composed != nullptr) append_without_padding(out, composed);
}

void TerminalCapability::append(std::string& out, int first, int second) {
    if (text_ == nullptr) return;
    if (first < 0 || first >= first_values_ || second < 0 || second >= second_values_) {
        compose(out, first, second);
        return;
    }
    const std::size_t index = static_cast<std::size_t>(first) * second_values_ + second;
    if (!composed_[index]) {
        compose(results_[index], first, second);
        composed_[index] = true;
    }
    out += results_[index];
}

} // namespace telvyra
