// The terminal's own sequences for moving its cursor and changing how it draws, composed from
// its terminfo entry. The writer remembers where the cursor is and which attributes and colours
// the terminal draws in, so an update carries only what changes: a spinner step next to the
// cursor is a backspace and a character.
#pragma once
#include <cstdint>
#include <string>

#include "terminal/terminal_capability.h"

namespace telvyra {

// A string capability of the terminal's terminfo entry; nullptr where it has none.
const char* terminfo_string(const char* name);

// How the terminal draws the next characters.
struct Pen {
    static constexpr uint8_t BOLD = 1 << 0;
    static constexpr uint8_t UNDERLINE = 1 << 1;
    static constexpr uint8_t REVERSE = 1 << 2;
    static constexpr uint8_t BLINK = 1 << 3;
    static constexpr uint8_t LINE_DRAWING = 1 << 4; // the terminal's alternate character set
    static constexpr int16_t DEFAULT_COLOUR = -1;   // the terminal's own

    uint8_t modes = 0;
    int16_t foreground = DEFAULT_COLOUR; // ANSI colour numbers, 0-15
    int16_t background = DEFAULT_COLOUR;
    bool operator==(const Pen&) const = default;
};

class TerminalWriter {
  public:
    // Takes the capabilities of the terminal that ncurses has set up.
    void start();
    // The terminal's cursor and attributes are no longer known: something else wrote to it.
    void forget();
    // The terminal's size, for where its cursor ends up after the last column.
    void resize(int height, int width);

    // 0-based row and column.
    void move(int row, int column);
    // One character cell's bytes, in the locale's encoding, at the cursor.
    void put(const char* bytes, std::size_t length, const Pen& pen);
    void show_cursor(bool visible);
    // Normal attributes and colours and a visible cursor: how the terminal is handed to
    // ncurses or to the shell.
    void plain();

    // Whether a character may be written at this position without scrolling the screen.
    bool can_write_at(int row, int column) const;
    // What has been composed since the last call.
    std::string take();

  private:
    void use(const Pen& pen);
    void reset_attributes();
    void set_colour(TerminalCapability& ansi, TerminalCapability& pc, int colour);

    // Each composed once, on first use: the ones with parameters for every cell of the screen
    // and every colour.
    struct Capabilities {
        TerminalCapability cup;  // move to row and column
        TerminalCapability hpa;  // move within the row
        TerminalCapability cub1; // one column left
        TerminalCapability sgr0;
        TerminalCapability bold;
        TerminalCapability smul;
        TerminalCapability rev;
        TerminalCapability blink;
        TerminalCapability smacs;
        TerminalCapability rmacs;
        TerminalCapability setaf; // ANSI colour numbers
        TerminalCapability setab;
        TerminalCapability setf; // PC colour order, for terminals without setaf
        TerminalCapability setb;
        TerminalCapability op; // the terminal's own colours again
        TerminalCapability civis;
        TerminalCapability cnorm;
        TerminalCapability smam; // automatic margins on and off, for the last cell
        TerminalCapability rmam;
        bool auto_margins = false;
        bool move_in_modes = false; // the cursor may move while attributes are on
    };

    Capabilities caps_;
    std::string out_;
    int rows_ = 0, columns_ = 0;
    bool position_known_ = false;
    int row_ = 0, column_ = 0;
    bool pen_known_ = false;
    bool line_drawing_known_ = false;
    bool colours_known_ = false;
    Pen pen_;
    enum class CursorShown { unknown, shown, hidden };
    CursorShown cursor_ = CursorShown::unknown;
};

} // namespace telvyra
