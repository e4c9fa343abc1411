// Reading the matched values from their text.
#include "labels/label_values.h"

namespace telvyra {

namespace {

// Turns text into numbers by integer arithmetic, so decimals such as 71.9 stay exact. whole()
// takes plain digits, with_point() builds on it for decimals, and the read functions add each
// value's digit limit and range, with a separate octal loop for the DCS code. A failure at any
// step comes back as an empty optional, which keeps it apart from a valid zero.
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// A whole number of at most max_digits digits and nothing else.
std::optional<uint64_t> whole(std::string_view text, std::size_t max_digits) {
    // The limit counts leading zeros too, so "0007" fails a limit of 3. Callers pass at most 10,
    // which keeps the sum below far inside 64 bits.
    if (text.empty() || text.size() > max_digits) return std::nullopt;
    uint64_t value = 0;
    for (const char c : text) {
        if (!is_digit(c)) return std::nullopt;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    return value;
}

// "146.52" as a whole number of units with `places` digits behind the point: 14652 * 10^(places-2).
std::optional<uint64_t> with_point(std::string_view text, std::size_t max_whole, std::size_t places) {
    const std::size_t point = text.find('.');
    if (point == std::string_view::npos) {
        const std::optional<uint64_t> units = whole(text, max_whole);
        if (!units) return std::nullopt;
        uint64_t value = *units;
        for (std::size_t i = 0; i < places; ++i) value *= 10;
        return value;
    }
    const std::string_view before = text.substr(0, point), after = text.substr(point + 1);
    // Excess digits are refused, not rounded: "71.95" is no tone in tenths, and "146." lacks its
    // fraction.
    if (after.empty() || after.size() > places) return std::nullopt;
    // An empty part before the point fails in whole(), so ".5" is refused, as is a second point.
    const std::optional<uint64_t> units = whole(before, max_whole), part = whole(after, places);
    if (!units || !part) return std::nullopt;
    uint64_t fraction = *part;
    // Pads by the digits written: with 6 places, "146.52" gives 52, then 520000, and "146.05"
    // gives 5, then 50000.
    for (std::size_t i = after.size(); i < places; ++i) fraction *= 10;
    uint64_t value = *units;
    for (std::size_t i = 0; i < places; ++i) value *= 10;
    return value + fraction;
}

constexpr uint64_t FREQUENCY_HIGHEST_HZ = 4294967295;
// Below this a number is taken for MHz written without its point, a slip, not a frequency.
constexpr uint64_t FREQUENCY_LOWEST_HZ = 10000;

} // namespace

std::optional<uint32_t> read_frequency_hz(std::string_view text) {
    // The point alone decides the unit: Hz without it, MHz with it.
    const std::optional<uint64_t> hz = text.find('.') == std::string_view::npos
                                           ? whole(text, 10)
                                           : with_point(text, 4, 6); // MHz to the hertz
    // Ten digits can exceed 32 bits, so the range must be checked before the cast.
    if (!hz || *hz < FREQUENCY_LOWEST_HZ || *hz > FREQUENCY_HIGHEST_HZ) return std::nullopt;
    return static_cast<uint32_t>(*hz);
}

std::optional<int> read_ctcss_tenths(std::string_view text) {
    const std::optional<uint64_t> tenths = with_point(text, 3, 1);
    // The bounds are included: "300" becomes 3000 and passes, "300.1" becomes 3001 and fails.
    if (!tenths || *tenths < CTCSS_LOWEST_TENTHS || *tenths > CTCSS_HIGHEST_TENTHS)
        return std::nullopt;
    return static_cast<int>(*tenths);
}

std::optional<int> read_dcs_code(std::string_view text) {
    if (text.empty() || text.size() > 3) return std::nullopt;
    int code = 0;
    for (const char c : text) {
        if (c < '0' || c > '7') return std::nullopt;
        // "023" goes 0, 2, 19. Shorter texts are taken too, so "23" gives the same code.
        code = code * 8 + (c - '0');
    }
    return code;
}

std::optional<int> read_ltr_area(std::string_view text) {
    const std::optional<uint64_t> area = whole(text, 1);
    if (!area) return std::nullopt;
    return static_cast<int>(*area);
}

std::optional<int> read_ltr_id(std::string_view text) {
    // The three-digit limit is what holds the ID to 999.
    const std::optional<uint64_t> id = whole(text, 3);
    if (!id) return std::nullopt;
    return static_cast<int>(*id);
}

} // namespace telvyra
