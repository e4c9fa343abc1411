// The reading of frequencies, modes and other values typed on the command line and the control
// channel.
#include "model/text_values.h"

#include <cstdio>

#include "model/band_tables.h"

namespace telvyra::sim {

namespace {

// Compares against the ASCII range directly, so the locale has no say and a char with a negative
// value simply fails.
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Digits with at most one point: whole part and up to `max_decimals` decimals, scaled.
bool parse_decimal(std::string_view text, int max_decimals, uint64_t limit, uint64_t& scaled) {
    // The result is a whole number in units of the last allowed decimal: "146.52" with six
    // decimals gathers 14652, then four more factors of ten make it 146520000. `scaled` is written
    // only on success.
    if (text.empty()) return false;
    uint64_t value = 0;
    // -1 means no point seen yet; from 0 on it counts the digits after the point, so a second
    // point is recognised by it.
    int decimals = -1;
    bool any_digit = false;
    for (char c : text) {
        if (c == '.') {
            if (decimals >= 0) return false;
            decimals = 0;
            continue;
        }
        if (!is_digit(c)) return false;
        if (decimals >= 0 && ++decimals > max_decimals) return false;
        any_digit = true;
        value = value * 10 + static_cast<uint64_t>(c - '0');
        // Checked after each digit, so value never exceeds the limit before the next
        // multiplication by ten and cannot overflow with the limits used here.
        if (value > limit) return false;
    }
    // Refuses a lone point; "5." and ".5" both pass.
    if (!any_digit) return false;
    for (int i = decimals < 0 ? 0 : decimals; i < max_decimals; ++i) {
        value *= 10;
        if (value > limit) return false;
    }
    scaled = value;
    return true;
}

} // namespace

bool parse_integer(std::string_view text, long low, long high, long& value) {
    bool negative = !text.empty() && text[0] == '-';
    if (negative) text.remove_prefix(1);
    // Catches a bare minus sign as well as empty text. Twelve digits at most keep the sum below
    // within a 64-bit long.
    if (text.empty() || text.size() > 12) return false;
    long result = 0;
    for (char c : text) {
        if (!is_digit(c)) return false;
        result = result * 10 + (c - '0');
    }
    if (negative) result = -result;
    if (result < low || result > high) return false;
    value = result;
    return true;
}

// Both spellings go through millionths: "5%" gives 5000000, then 5.0, then 0.05. The percent form
// has a limit a hundred times higher, so 100% and 1 are both the largest accepted values.
bool parse_rate(std::string_view text, double& rate) {
    bool percent = !text.empty() && text.back() == '%';
    if (percent) text.remove_suffix(1);
    uint64_t millionths = 0;
    if (!parse_decimal(text, 6, percent ? 100'000'000 : 1'000'000, millionths)) return false;
    rate = static_cast<double>(millionths) / 1e6 / (percent ? 100.0 : 1.0);
    return true;
}

// The point alone selects the unit: "146" is 146 Hz, while "146." is 146 MHz.
bool parse_frequency(std::string_view text, uint64_t& hz) {
    bool megahertz = text.find('.') != std::string_view::npos;
    return parse_decimal(text, megahertz ? 6 : 0, 9'999'999'999ULL, hz);
}

bool parse_seconds(std::string_view text, double& seconds) {
    uint64_t micros = 0;
    // The limit is in microseconds and comes to 1,000,000 seconds.
    if (!parse_decimal(text, 6, 1'000'000'000'000ULL, micros)) return false;
    seconds = static_cast<double>(micros) / 1e6;
    return true;
}

bool parse_ctcss(std::string_view text, int& tenths) {
    uint64_t value = 0;
    // The point is required, so "67" is refused while "67.0" gives 670. The limit of 9999 tenths
    // also makes the cast to int lossless.
    if (text.find('.') == std::string_view::npos || !parse_decimal(text, 1, 9999, value) ||
        value == 0)
        return false;
    tenths = static_cast<int>(value);
    return true;
}

bool parse_dcs(std::string_view text, int& code) {
    if (text.size() != 3) return false;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '7') return false;
        // The octal digits are kept as decimal ones: "023" becomes 23, not 19. dcs_text relies on
        // this to print the same three digits back.
        value = value * 10 + (c - '0');
    }
    if (value == 0) return false;
    code = value;
    return true;
}

bool parse_mode(std::string_view text, uint8_t& mode) {
    if (text == "am")
        mode = MODE_AM;
    else if (text == "nfm")
        mode = MODE_NFM;
    else if (text == "wfm")
        mode = MODE_WFM;
    else
        return false;
    return true;
}

bool parse_switch(std::string_view text, bool& on) {
    if (text == "on")
        on = true;
    else if (text == "off")
        on = false;
    else
        return false;
    return true;
}

const char* mode_name(uint8_t mode) {
    switch (mode) {
    case MODE_AM:
        return "AM";
    case MODE_NFM:
        return "NFM";
    case MODE_WFM:
        return "WFM";
    }
    return "?";
}

std::string frequency_text(uint64_t hz) {
    char text[40];
    // The zero padding keeps the decimals in place: 146005000 Hz must read 146.005000, not
    // 146.5000.
    std::snprintf(text, sizeof text, "%llu.%06llu MHz",
                  static_cast<unsigned long long>(hz / 1'000'000),
                  static_cast<unsigned long long>(hz % 1'000'000));
    return text;
}

std::string ctcss_text(int tenths) {
    char text[16];
    std::snprintf(text, sizeof text, "%d.%d", tenths / 10, tenths % 10);
    return text;
}

std::string dcs_text(int code) {
    char text[16];
    std::snprintf(text, sizeof text, "%03d", code);
    return text;
}

} // namespace telvyra::sim
