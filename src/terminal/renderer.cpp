// Copies the screen model out to the terminal: the cells that changed, in the terminal's
// colours and characters, through the terminal writer.
#include "terminal/renderer.h"

#include <curses.h>
#include <langinfo.h>

#include <bit>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "terminal/console.h"
#include "terminal/cp437.h"
#include "terminal/screen_model.h"
#include "terminal/terminal_writer.h"

namespace telvyra {

namespace {

// PC colour numbers 0-7 (black, blue, green, cyan, red, magenta, brown, light grey) as ANSI.
constexpr int16_t ANSI[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                             COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// Without colours, what makes a foreground stand out on the screen's black: bold for the values
// (white) and the alerts (light red), underline for the headings (light green, and so the
// selected decoder's against the other's dark grey), both for the hot-key letters (yellow).
constexpr uint8_t MONOCHROME[16] = {
    0,                          // black
    0,                          // blue
    0,                          // green
    0,                          // cyan
    0,                          // red
    0,                          // magenta
    0,                          // brown
    0,                          // light grey
    0,                          // dark grey
    0,                          // light blue
    Pen::UNDERLINE,             // light green
    Pen::BOLD,                  // light cyan
    Pen::BOLD,                  // light red
    0,                          // light magenta
    Pen::BOLD | Pen::UNDERLINE, // yellow
    Pen::BOLD,                  // white
};

// The code page 437 characters that the terminal's line-drawing set may have, for a locale that
// cannot show the Unicode ones: each one's name in that set (the terminfo acsc names) and the
// ASCII character that stands in where the terminal lacks it.
struct LineDrawing {
    uint8_t code;
    char name;
    char stand_in;
};

constexpr LineDrawing LINE_DRAWINGS[] = {
    {4, '`', '+'},    {24, '-', '^'},  {25, '.', 'v'},  {26, '+', '>'},  {27, ',', '<'},
    {156, '}', 'f'},  {176, 'h', '#'}, {177, 'a', ':'}, {179, 'x', '|'}, {180, 'u', '+'},
    {185, 'G', '+'},  {186, 'Y', '|'}, {187, 'B', '+'}, {188, 'A', '+'}, {191, 'k', '+'},
    {192, 'm', '+'},  {193, 'v', '+'}, {194, 'w', '+'}, {195, 't', '+'}, {196, 'q', '-'},
    {197, 'n', '+'},  {200, 'D', '+'}, {201, 'C', '+'}, {202, 'H', '+'}, {203, 'I', '+'},
    {204, 'F', '+'},  {205, 'R', '-'}, {206, 'E', '+'}, {217, 'j', '+'}, {218, 'l', '+'},
    {219, '0', '#'},  {227, '{', '*'}, {241, 'g', '#'}, {242, 'z', '>'}, {243, 'y', '<'},
    {248, 'f', '\''}, {254, '~', 'o'},
};

} // namespace

Renderer::Glyph Renderer::glyph_of(wchar_t ch, bool line_drawing) {
    static_assert(MB_LEN_MAX <= GLYPH_BYTES, "a glyph holds any character");
    Glyph g{};
    std::mbstate_t shift{};
    const std::size_t length = std::wcrtomb(g.bytes, ch, &shift);
    if (length == static_cast<std::size_t>(-1) || length == 0) {
        g.bytes[0] = '?';
        g.length = 1;
    } else {
        g.length = static_cast<uint8_t>(length);
    }
    g.line_drawing = line_drawing;
    return g;
}

namespace {

// The terminal's line-drawing set: for each name, the character that shows it (0 where the
// terminal has none). acsc lists them in pairs of name and character.
void read_line_drawing_set(char (&shown_as)[128]) {
    for (char& c : shown_as)
        c = 0;
    const char* pairs = terminfo_string("acsc");
    if (pairs == nullptr || terminfo_string("smacs") == nullptr) return;
    for (const char* p = pairs; p[0] != '\0' && p[1] != '\0'; p += 2)
        if (static_cast<unsigned char>(p[0]) < 128)
            shown_as[static_cast<unsigned char>(p[0])] = p[1];
}

} // namespace

void Renderer::choose_glyphs() {
    const bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    char shown_as[128];
    read_line_drawing_set(shown_as);
    for (int code = 0; code < 256; ++code) {
        const char32_t unicode = cp437_to_unicode(static_cast<uint8_t>(code));
        glyphs_[code] =
            glyph_of(utf8 || unicode < 0x7F ? static_cast<wchar_t>(unicode) : L'?', false);
    }
    if (utf8) return;
    for (const LineDrawing& d : LINE_DRAWINGS) {
        const char shown = shown_as[static_cast<unsigned char>(d.name)];
        glyphs_[d.code] = glyph_of(shown != 0 ? shown : d.stand_in, shown != 0);
    }
}

namespace {

int16_t ansi_colour(int pc_colour) {
    const int16_t base = ANSI[pc_colour & 7];
    return pc_colour >= 8 ? static_cast<int16_t>(base + 8) : base;
}

// Text drawn in its own background colour is there, but nobody sees it; without colours it
// must stay unseen.
bool unseen(int foreground, int background) {
    return foreground == background;
}

} // namespace

void Renderer::put(int row, int column, const Cell& cell) {
    const Glyph* g = &glyphs_[cell.ch];
    Pen pen;
    int foreground = cell_foreground(cell);
    const int background = cell_background(cell);
    if (colours_) {
        if (!sixteen_colours_ && foreground >= 8) {
            pen.modes |= Pen::BOLD;
            foreground -= 8;
        }
        pen.foreground = ansi_colour(foreground);
        pen.background = ANSI[background];
    } else {
        if (background != 0) pen.modes |= Pen::REVERSE;
        if (unseen(foreground, background))
            g = &glyphs_[uint8_t{' '}];
        else
            pen.modes |= MONOCHROME[foreground];
    }
    if (g->line_drawing) pen.modes |= Pen::LINE_DRAWING;
    if (cell_blinks(cell)) pen.modes |= Pen::BLINK;
    writer_.move(row, column);
    writer_.put(g->bytes, g->length, pen);
}

namespace {

// The first column from `column` on whose cell differs from the one drawn; SCREEN_COLUMNS
// where none does. Four cells are compared at a time: a spinner step changes one of 80.
int next_difference(const Cell* now, const Cell* drawn, int column) {
    constexpr int CELLS = sizeof(uint64_t) / sizeof(Cell);
    for (; column + CELLS <= SCREEN_COLUMNS; column += CELLS) {
        uint64_t now_cells, drawn_cells;
        std::memcpy(&now_cells, now + column, sizeof now_cells);
        std::memcpy(&drawn_cells, drawn + column, sizeof drawn_cells);
        if (now_cells != drawn_cells) break;
    }
    for (; column < SCREEN_COLUMNS; ++column)
        if (now[column].ch != drawn[column].ch || now[column].attr != drawn[column].attr) break;
    return column;
}

// Copies out the cells of a row that differ from the drawn ones, or all of them; true when it
// sent any.
} // namespace

bool Renderer::draw_row(int row, const Cell* now, Cell* drawn, bool all) {
    bool sent = false;
    for (int column = all ? 0 : next_difference(now, drawn, 0); column < SCREEN_COLUMNS;
         column = all ? column + 1 : next_difference(now, drawn, column + 1)) {
        drawn[column] = now[column];
        if (!writer_.can_write_at(row, column)) continue;
        put(row, column, now[column]);
        sent = true;
    }
    return sent;
}

void Renderer::start() {
    // The convention: NO_COLOR set to anything but the empty text asks for no colour.
    const char* no_color = std::getenv("NO_COLOR");
    colours_ = (no_color == nullptr || *no_color == '\0') && has_colors();
    sixteen_colours_ = colours_ && tigetnum("colors") >= 16;
    choose_glyphs();
    writer_.start();
    invalidate();
}

void Renderer::invalidate() {
    drawn_valid_ = false;
    writer_.forget();
}

void Renderer::resize(int rows, int columns) {
    writer_.resize(rows, columns);
    invalidate();
}

std::string Renderer::draw(int rows) {
    ScreenModel& model = screen_model();
    const int shown = rows < SCREEN_ROWS ? rows : SCREEN_ROWS;
    TerminalWriter& writer = writer_;
    bool changed = false;
    if (!drawn_valid_ || model.changed_rows != 0) {
        const uint32_t shown_rows = shown > 0 ? (1u << shown) - 1 : 0;
        uint32_t rows_to_draw = drawn_valid_ ? model.changed_rows & shown_rows : shown_rows;
        for (; rows_to_draw != 0; rows_to_draw &= rows_to_draw - 1) {
            const int row = std::countr_zero(rows_to_draw);
            changed |= draw_row(row, model.cells[row], drawn_[row], !drawn_valid_);
        }
        model.changed_rows = 0;
    }
    const int column = console_cursor_column(), row = console_cursor_row();
    const bool visible = console_cursor_visible() && row <= shown;
    writer.show_cursor(visible);
    if (visible && (changed || !drawn_valid_ || column != drawn_cursor_column_ ||
                    row != drawn_cursor_row_))
        writer.move(row - 1, column - 1);
    drawn_cursor_column_ = column;
    drawn_cursor_row_ = row;
    drawn_valid_ = true;
    return writer.take();
}

std::string Renderer::hand_over() {
    writer_.plain();
    std::string bytes = writer_.take();
    writer_.forget();
    return bytes;
}

bool Renderer::draw_too_small(int columns, int rows) {
    if (drawn_valid_) return false;
    char notice[96];
    std::snprintf(notice, sizeof notice, "Terminal too small: %d x %d needed, %d x %d now",
                  SCREEN_COLUMNS, FEWEST_ROWS, columns, rows);
    werase(stdscr);
    mvwaddstr(stdscr, 0, 0, notice);
    curs_set(0);
    leaveok(stdscr, TRUE);
    drawn_valid_ = true;
    return true;
}

} // namespace telvyra
