// UTF-8 to code page 437.
#include "screen/screen_text.h"

#include "terminal/cp437.h"

namespace telvyra {

// Turns UTF-8 into one screen character per sequence. The lead byte gives the count of following
// bytes and masks its own payload: C3 A9 becomes 3 << 6 | 29 hex, code E9. Control characters,
// stray continuation bytes and unmapped codes become '?'; a sequence cut off by the end of the
// text stops there.
std::string cp437_text(std::string_view utf8) {
    std::string text;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            text += c >= 0x20 && c != 0x7F ? static_cast<char>(c) : '?';
            ++i;
            continue;
        }
        const int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        char32_t code = c & (0x3F >> more);
        std::size_t k = 1;
        for (; k <= static_cast<std::size_t>(more) && i + k < utf8.size(); ++k)
            code = code << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += k;
        const uint8_t shown = more > 0 ? cp437_for_typed(code) : 0;
        text += shown != 0 ? static_cast<char>(shown) : '?';
    }
    return text;
}

} // namespace telvyra
