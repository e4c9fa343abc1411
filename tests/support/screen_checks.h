// Reading a console's screen model in tests: texts and colours at screen places.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "terminal/console.h"
#include "terminal/screen_model.h"

namespace telvyra::test {

// The whole screen as the window, light grey on black, cleared.
inline void clear_screen(Console& console) {
    console.window(1, 1, SCREEN_COLUMNS, SCREEN_ROWS);
    console.foreground(7);
    console.background(0);
    console.clear();
}

// Every cell holds ch in light grey on black: shows what a drawing leaves untouched.
inline void fill_screen(Console& console, char ch) {
    clear_screen(console);
    for (int row = 1; row <= SCREEN_ROWS; ++row)
        for (int column = 1; column <= SCREEN_COLUMNS; ++column) {
            console.go_to(column, row);
            console.put(static_cast<uint8_t>(ch));
        }
}

inline std::string text_at(const Console& console, int column, int row, int length) {
    char out[SCREEN_COLUMNS + 1];
    console.text(row, column, column + length - 1, out, sizeof out);
    return out;
}

// The text stands at the place, every cell of it in foreground fg (blinking when blink) on bg.
inline void expect_drawn(const Console& console, int column, int row, const char* text, int fg,
                         int bg = 0, bool blink = false) {
    const int length = static_cast<int>(std::strlen(text));
    EXPECT_EQ(text_at(console, column, row, length), text)
        << "at column " << column << ", row " << row;
    for (int i = 0; i < length; ++i) {
        const Cell& cell = console.cell(column + i, row);
        EXPECT_EQ(cell_foreground(cell), fg)
            << "foreground at column " << column + i << ", row " << row;
        EXPECT_EQ(cell_background(cell), bg)
            << "background at column " << column + i << ", row " << row;
        EXPECT_EQ(cell_blinks(cell), blink) << "blink at column " << column + i << ", row " << row;
    }
}

} // namespace telvyra::test
