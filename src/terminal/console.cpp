// The console's operations on the screen model: the window, the cursor, the selected colours.
#include "terminal/console.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "terminal/screen_model.h"

namespace telvyra {

namespace {

ConsoleState& console() {
    return console_state();
}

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

// Moves the cursor on from the cell just written: right, or to the next row of the window at
// its right edge, or nowhere past the window's last cell.
void step_cursor(ConsoleState& c) {
    if (c.column < c.right) {
        ++c.column;
    } else if (c.row < c.bottom) {
        c.column = c.left;
        ++c.row;
    } else {
        c.past_end = true;
    }
}

// Writes one character at the cursor and moves the cursor on; the caller has checked that the
// window's end is not passed.
void put_at_cursor(ConsoleState& c, ScreenModel& model, uint8_t ch, uint8_t attr) {
    Cell& cell = model.cells[c.row - 1][c.column - 1];
    if (!holds(cell, ch, attr)) {
        cell = Cell{ch, attr};
        ++model.generation;
        model.changed_rows |= 1u << (c.row - 1);
    }
    step_cursor(c);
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

// Writes the cells of a run on one row that differ from the text, at least the first.
void rewrite(ScreenModel& model, int row, Cell* cells, const uint8_t* text, int length,
             uint8_t attr) {
    uint32_t changes = 0;
    for (int i = 0; i < length; ++i) {
        if (holds(cells[i], text[i], attr)) continue;
        cells[i] = Cell{text[i], attr};
        ++changes;
    }
    model.generation += changes;
    model.changed_rows |= 1u << (row - 1);
}

// Writes the text as put_at_cursor would character by character, a run of the window's row at
// a time. Most runs are written over themselves (the clock, in every pass of the wait loop)
// and end at the comparison.
void write_text(ConsoleState& c, const uint8_t* text, int length) {
    ScreenModel& model = screen_model();
    const uint8_t attr = c.attr;
    while (length > 0 && !c.past_end) {
        const int run = std::min(length, c.right - c.column + 1);
        Cell* const cells = &model.cells[c.row - 1][c.column - 1];
        const int same = cells_holding(cells, text, run, attr);
        if (same < run) rewrite(model, c.row, cells + same, text + same, run - same, attr);
        c.column += run - 1;
        step_cursor(c);
        text += run;
        length -= run;
    }
}

} // namespace

void console_window(int left, int top, int right, int bottom) {
    ConsoleState& c = console();
    left = clamp(left, 1, SCREEN_COLUMNS);
    right = clamp(right, 1, SCREEN_COLUMNS);
    top = clamp(top, 1, SCREEN_ROWS);
    bottom = clamp(bottom, 1, SCREEN_ROWS);
    if (left > right || top > bottom) return;
    c.left = left;
    c.top = top;
    c.right = right;
    c.bottom = bottom;
    c.whole_screen = left == 1 && top == 1 && right == SCREEN_COLUMNS && bottom == SCREEN_ROWS;
    c.column = left;
    c.row = top;
    c.past_end = false;
}

void console_clear() {
    ConsoleState& c = console();
    ScreenModel& model = screen_model();
    const uint8_t attr = static_cast<uint8_t>((c.background & 0x07) << 4 | (c.foreground & 0x0F));
    for (int row = c.top; row <= c.bottom; ++row) {
        for (int column = c.left; column <= c.right; ++column)
            model.cells[row - 1][column - 1] = Cell{' ', attr};
        model.changed_rows |= 1u << (row - 1);
    }
    ++model.generation;
    c.column = c.left;
    c.row = c.top;
    c.past_end = false;
}


void console_put(uint8_t ch) {
    ConsoleState& c = console();
    if (c.past_end) return;
    put_at_cursor(c, screen_model(), ch, c.attr);
}

void console_write(const char* text) { console_write(text, static_cast<int>(std::strlen(text))); }

void console_write(const char* text, int length) {
    write_text(console(), reinterpret_cast<const uint8_t*>(text), length);
}

void console_hide_cursor() {
    console().cursor_visible = false;
    ++screen_model().generation;
}

void console_normal_cursor() {
    console().cursor_visible = true;
    ++screen_model().generation;
}

} // namespace telvyra
