// Shortening texts in the middle.
#include "screen/text_fit.h"

namespace telvyra {

// Joins the text's start and end around the marker, the start taking the odd column: width 14
// leaves 11, 6 before and 5 after.
std::string shorten_middle(std::string_view text, std::size_t width) {
    if (text.size() <= width) return std::string(text);
    if (width <= LEFT_OUT.size()) return std::string(LEFT_OUT.substr(0, width));
    const std::size_t kept = width - LEFT_OUT.size();
    const std::size_t head = (kept + 1) / 2, tail = kept / 2;
    std::string fitted(text.substr(0, head));
    fitted += LEFT_OUT;
    fitted += text.substr(text.size() - tail);
    return fitted;
}

} // namespace telvyra
