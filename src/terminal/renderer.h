// Copies the screen model out to the terminal: changed cells only, in the terminal's colours
// and characters, as the sequences that bring the terminal up to date.
#pragma once
#include <cstdint>
#include <string>

#include "terminal/screen_model.h"
#include "terminal/terminal_writer.h"

namespace telvyra {

// The fewest rows that show the screen: on a terminal of 24 rows (the common default) the
// screen's last row, the bottom border, is left out.
constexpr int FEWEST_ROWS = 24;

class Renderer {
  public:
    // After ncurses has started: picks 16 or 8 colours, or none (also when NO_COLOR is set to
    // anything), and the characters for code page 437 (Unicode in a UTF-8 locale, the
    // terminal's line-drawing set otherwise).
    void start();
    // The next draw copies every cell, as after the terminal was cleared; where the terminal's
    // cursor is and how it draws are no longer known.
    void invalidate();
    // The terminal's size changed (and it is cleared): invalidates.
    void resize(int rows, int columns);
    // What changed since the last call, in the terminal's first `rows` rows (at most the
    // screen's), and the cursor: the bytes to send, empty when nothing changed.
    std::string draw(int rows);
    // The bytes that leave the terminal in its normal attributes and colours with its cursor
    // shown, before ncurses or the shell writes to it; then nothing is known of its state.
    std::string hand_over();
    // Replaces ncurses' picture with the notice for a terminal smaller than the screen, once
    // after each invalidation; true when it drew it (the caller has ncurses bring the terminal
    // up to date).
    bool draw_too_small(int columns, int rows);

  private:
    // A code page 437 character as the terminal shows it: its bytes in the locale's encoding,
    // or a character of the terminal's line-drawing set.
    // Room for the longest character of any locale (the C library's MB_LEN_MAX, which
    // renderer.cpp checks: its header would bring the system's limits into every room above).
    static constexpr int GLYPH_BYTES = 16;
    struct Glyph {
        char bytes[GLYPH_BYTES];
        uint8_t length;
        bool line_drawing;
    };

    void choose_glyphs();
    void put(int row, int column, const Cell& cell);
    bool draw_row(int row, const Cell* now, Cell* drawn, bool all);
    static Glyph glyph_of(wchar_t ch, bool line_drawing);

    TerminalWriter writer_;
    Glyph glyphs_[256];
    bool colours_ = false;
    bool sixteen_colours_ = false;
    Cell drawn_[SCREEN_ROWS][SCREEN_COLUMNS];
    bool drawn_valid_ = false;
    int drawn_cursor_column_ = 0, drawn_cursor_row_ = 0;
};

} // namespace telvyra
