// The console's operations on its screen model: the window, the cursor, the selected colours.
#include "terminal/console.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace telvyra {

namespace {

int clamp(int value, int low, int high) { return value < low ? low : (value > high ? high : value); }

// One comparison for both bytes of a cell.
bool holds(const Cell& cell, uint8_t ch, uint8_t attr) {
    static_assert(sizeof(Cell) == sizeof(uint16_t));
    return std::bit_cast<uint16_t>(cell) == std::bit_cast<uint16_t>(Cell{ch, attr});
}

// The attribute's byte in each of four cells of a 64-bit word.
constexpr uint64_t ATTRIBUTE_BYTES =
    std::endian::native == std::endian::big ? 0x0001000100010001u : 0x0100010001000100u;

// Four cells at a time, as the 64-bit word they are in memory: each of four characters spread
// to a cell of its own, beside the attribute (`attrs`, the attribute in all four cells).
bool hold(const Cell* cells, const uint8_t* text, uint64_t attrs) {
    uint32_t chars = 0;
    std::memcpy(&chars, text, sizeof chars);
    uint64_t wanted = chars;
    wanted = (wanted | wanted << 16) & 0x0000FFFF0000FFFFu;
    wanted = (wanted | wanted << 8) & 0x00FF00FF00FF00FFu;
    if constexpr (std::endian::native == std::endian::big) wanted <<= 8;
    uint64_t held = 0;
    std::memcpy(&held, cells, sizeof held);
    return held == (wanted | attrs);
}

// How many of a run's cells, from the first, hold the text's characters in the attribute.
int cells_holding(const Cell* cells, const uint8_t* text, int length, uint8_t attr) {
    const uint64_t attrs = attr * ATTRIBUTE_BYTES;
    int i = 0;
    while (i + 4 <= length && hold(cells + i, text + i, attrs))
        i += 4;
    while (i < length && holds(cells[i], text[i], attr))
        ++i;
    return i;
}

} // namespace

void Console::step_cursor() {
    if (column_ < right_) {
        ++column_;
    } else if (row_ < bottom_) {
        column_ = left_;
        ++row_;
    } else {
        past_end_ = true;
    }
}

// The caller has checked that the window's end is not passed.
void Console::put_at_cursor(uint8_t ch) {
    Cell& cell = model_.cells[row_ - 1][column_ - 1];
    if (!holds(cell, ch, attr_)) {
        cell = Cell{ch, attr_};
        ++model_.generation;
        model_.changed_rows |= 1u << (row_ - 1);
    }
    step_cursor();
}

void Console::rewrite(int row, Cell* cells, const uint8_t* text, int length) {
    uint32_t changes = 0;
    for (int i = 0; i < length; ++i) {
        if (holds(cells[i], text[i], attr_)) continue;
        cells[i] = Cell{text[i], attr_};
        ++changes;
    }
    model_.generation += changes;
    model_.changed_rows |= 1u << (row - 1);
}

void Console::window(int left, int top, int right, int bottom) {
    left = clamp(left, 1, SCREEN_COLUMNS);
    right = clamp(right, 1, SCREEN_COLUMNS);
    top = clamp(top, 1, SCREEN_ROWS);
    bottom = clamp(bottom, 1, SCREEN_ROWS);
    if (left > right || top > bottom) return;
    left_ = left;
    top_ = top;
    right_ = right;
    bottom_ = bottom;
    whole_screen_ = left == 1 && top == 1 && right == SCREEN_COLUMNS && bottom == SCREEN_ROWS;
    column_ = left;
    row_ = top;
    past_end_ = false;
}

void Console::clear() {
    const uint8_t attr = static_cast<uint8_t>((background_ & 0x07) << 4 | (foreground_ & 0x0F));
    for (int row = top_; row <= bottom_; ++row) {
        for (int column = left_; column <= right_; ++column)
            model_.cells[row - 1][column - 1] = Cell{' ', attr};
        model_.changed_rows |= 1u << (row - 1);
    }
    ++model_.generation;
    column_ = left_;
    row_ = top_;
    past_end_ = false;
}

void Console::put(uint8_t ch) {
    if (past_end_) return;
    put_at_cursor(ch);
}

void Console::write(const char* text) {
    write(text, static_cast<int>(std::strlen(text)));
}

// A run of the window's row at a time, as put() would write it character by character. Most
// runs are written over themselves (the clock, in every pass of the wait loop) and end at the
// comparison.
void Console::write(const char* text, int length) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text);
    while (length > 0 && !past_end_) {
        const int run = std::min(length, right_ - column_ + 1);
        Cell* const cells = &model_.cells[row_ - 1][column_ - 1];
        const int same = cells_holding(cells, bytes, run, attr_);
        if (same < run) rewrite(row_, cells + same, bytes + same, run - same);
        column_ += run - 1;
        step_cursor();
        bytes += run;
        length -= run;
    }
}

void Console::hide_cursor() {
    cursor_visible_ = false;
    ++model_.generation;
}

void Console::normal_cursor() {
    cursor_visible_ = true;
    ++model_.generation;
}

void Console::text(int row, int first_column, int last_column, char* out, int out_size) const {
    int n = 0;
    for (int column = first_column; column <= last_column && n < out_size - 1; ++column)
        out[n++] = static_cast<char>(cell(column, row).ch);
    out[n] = '\0';
}

} // namespace telvyra
