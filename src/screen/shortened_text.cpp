// Shortening in the middle: the columns left beside the marker, shared between start and end.
#include "screen/shortened_text.h"

namespace telvyra {

namespace {

constexpr const char* MARKER = "...";
constexpr int MARKER_WIDTH = 3;

} // namespace

std::string shortened_in_middle(const std::string& text, int width) {
    if (width <= 0) return "";
    if (static_cast<int>(text.size()) <= width) return text;
    if (width <= MARKER_WIDTH) return std::string(MARKER).substr(0, static_cast<std::size_t>(width));
    const int kept = width - MARKER_WIDTH;
    const int start = kept / 2;
    const int end = kept - start;
    return text.substr(0, static_cast<std::size_t>(start)) + MARKER +
           text.substr(text.size() - static_cast<std::size_t>(end));
}

} // namespace telvyra
