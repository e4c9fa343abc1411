#include "platform/renderer.h"

#include <curses.h>
#include <langinfo.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/screen_model.h"

namespace telvyra {

namespace {

struct Glyph {
    wchar_t ch;
    attr_t attrs; // A_ALTCHARSET for the terminal's line-drawing set
};

// PC colour numbers 0-7 (black, blue, green, cyan, red, magenta, brown, light grey) as ANSI.
constexpr short ANSI[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                           COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// Without colours, what makes a foreground stand out on the screen's black: bold for the values
// (white) and the alerts (light red), underline for the headings (light green, and so the
// selected decoder's against the other's dark grey), both for the hot-key letters (yellow).
constexpr attr_t MONOCHROME[16] = {
    A_NORMAL,             // black
    A_NORMAL,             // blue
    A_NORMAL,             // green
    A_NORMAL,             // cyan
    A_NORMAL,             // red
    A_NORMAL,             // magenta
    A_NORMAL,             // brown
    A_NORMAL,             // light grey
    A_NORMAL,             // dark grey
    A_NORMAL,             // light blue
    A_UNDERLINE,          // light green
    A_BOLD,               // light cyan
    A_BOLD,               // light red
    A_NORMAL,             // light magenta
    A_BOLD | A_UNDERLINE, // yellow
    A_BOLD,               // white
};

Glyph glyphs[256];
bool colours = false;
bool sixteen_colours = false;
short pairs[16][8] = {}; // colour pair of each foreground and background; 0 until first used
int next_pair = 1;

Cell drawn[SCREEN_ROWS][SCREEN_COLUMNS];
bool drawn_valid = false;
uint32_t drawn_generation = 0;
bool drawn_cursor_visible = false;
int drawn_cursor_column = 0, drawn_cursor_row = 0;

// The terminal's own line-drawing characters, for a locale that cannot show the Unicode ones.
const cchar_t* line_drawing(uint8_t code) {
    switch (code) {
    case 24:
        return WACS_UARROW;
    case 25:
        return WACS_DARROW;
    case 26:
        return WACS_RARROW;
    case 27:
        return WACS_LARROW;
    case 4:
        return WACS_DIAMOND;
    case 156:
        return WACS_STERLING;
    case 176:
        return WACS_BOARD;
    case 177:
        return WACS_CKBOARD;
    case 179:
        return WACS_VLINE;
    case 180:
        return WACS_RTEE;
    case 185:
        return WACS_D_RTEE;
    case 186:
        return WACS_D_VLINE;
    case 187:
        return WACS_D_URCORNER;
    case 188:
        return WACS_D_LRCORNER;
    case 191:
        return WACS_URCORNER;
    case 192:
        return WACS_LLCORNER;
    case 193:
        return WACS_BTEE;
    case 194:
        return WACS_TTEE;
    case 195:
        return WACS_LTEE;
    case 196:
        return WACS_HLINE;
    case 197:
        return WACS_PLUS;
    case 200:
        return WACS_D_LLCORNER;
    case 201:
        return WACS_D_ULCORNER;
    case 202:
        return WACS_D_BTEE;
    case 203:
        return WACS_D_TTEE;
    case 204:
        return WACS_D_LTEE;
    case 205:
        return WACS_D_HLINE;
    case 206:
        return WACS_D_PLUS;
    case 217:
        return WACS_LRCORNER;
    case 218:
        return WACS_ULCORNER;
    case 219:
        return WACS_BLOCK;
    case 227:
        return WACS_PI;
    case 241:
        return WACS_PLMINUS;
    case 242:
        return WACS_GEQUAL;
    case 243:
        return WACS_LEQUAL;
    case 248:
        return WACS_DEGREE;
    case 254:
        return WACS_BULLET;
    default:
        return nullptr;
    }
}

void choose_glyphs() {
    const bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    for (int code = 0; code < 256; ++code) {
        Glyph& g = glyphs[code];
        const char32_t unicode = cp437_to_unicode(static_cast<uint8_t>(code));
        if (utf8 || unicode < 0x7F) {
            g = Glyph{static_cast<wchar_t>(unicode), A_NORMAL};
            continue;
        }
        g = Glyph{L'?', A_NORMAL};
        if (const cchar_t* drawing = line_drawing(static_cast<uint8_t>(code))) {
            wchar_t text[CCHARW_MAX + 1] = {};
            attr_t attrs = A_NORMAL;
            short pair = 0;
            if (getcchar(drawing, text, &attrs, &pair, nullptr) == OK && text[0] != 0)
                g = Glyph{text[0], attrs & A_ALTCHARSET};
        }
    }
}

short ansi_colour(int pc_colour) {
    const short base = ANSI[pc_colour & 7];
    return pc_colour >= 8 ? static_cast<short>(base + 8) : base;
}

// Pairs are made as colour combinations first appear: the program uses a handful, and some
// terminals offer fewer pairs than there are combinations. Past the last pair, the terminal's
// default colours stand in.
short pair_for(int foreground, int background) {
    short& pair = pairs[foreground][background];
    if (pair == 0 && next_pair < COLOR_PAIRS && next_pair <= 0x7FFF) {
        init_pair(static_cast<short>(next_pair), ansi_colour(foreground), ANSI[background]);
        pair = static_cast<short>(next_pair++);
    }
    return pair;
}

// Text drawn in its own background colour is there, but nobody sees it; without colours it
// must stay unseen.
bool unseen(int foreground, int background) {
    return foreground == background;
}

void put(int row, int column, const Cell& cell) {
    const Glyph* g = &glyphs[cell.ch];
    attr_t attrs = A_NORMAL;
    short pair = 0;
    int foreground = cell_foreground(cell);
    const int background = cell_background(cell);
    if (colours) {
        if (!sixteen_colours && foreground >= 8) {
            attrs |= A_BOLD;
            foreground -= 8;
        }
        pair = pair_for(foreground, background);
    } else {
        if (background != 0) attrs |= A_REVERSE;
        if (unseen(foreground, background))
            g = &glyphs[uint8_t{' '}];
        else
            attrs |= MONOCHROME[foreground];
    }
    attrs |= g->attrs;
    if (cell_blinks(cell)) attrs |= A_BLINK;
    const wchar_t text[2] = {g->ch, L'\0'};
    cchar_t out;
    setcchar(&out, text, attrs, pair, nullptr);
    mvwadd_wchnstr(stdscr, row, column, &out, 1);
}

} // namespace

void renderer_start() {
    // The convention: NO_COLOR set to anything but the empty text asks for no colour.
    const char* no_color = std::getenv("NO_COLOR");
    colours = (no_color == nullptr || *no_color == '\0') && has_colors() && start_color() == OK;
    sixteen_colours = colours && COLORS >= 16;
    choose_glyphs();
    renderer_invalidate();
}

void renderer_invalidate() {
    drawn_valid = false;
}

bool renderer_draw(int rows) {
    const ScreenModel& model = screen_model();
    const int shown = rows < SCREEN_ROWS ? rows : SCREEN_ROWS;
    bool changed = false;
    if (!drawn_valid || model.generation != drawn_generation) {
        for (int row = 0; row < shown; ++row) {
            for (int column = 0; column < SCREEN_COLUMNS; ++column) {
                const Cell& cell = model.cells[row][column];
                Cell& old = drawn[row][column];
                if (drawn_valid && cell.ch == old.ch && cell.attr == old.attr) continue;
                put(row, column, cell);
                old = cell;
                changed = true;
            }
        }
        drawn_generation = model.generation;
    }
    const int column = console_cursor_column(), row = console_cursor_row();
    const bool visible = console_cursor_visible() && row <= shown;
    if (!drawn_valid || visible != drawn_cursor_visible) {
        curs_set(visible ? 1 : 0);
        leaveok(stdscr, visible ? FALSE : TRUE);
        drawn_cursor_visible = visible;
        changed = true;
    }
    if (visible && (changed || column != drawn_cursor_column || row != drawn_cursor_row)) {
        wmove(stdscr, row - 1, column - 1);
        changed = true;
    }
    drawn_cursor_column = column;
    drawn_cursor_row = row;
    drawn_valid = true;
    return changed;
}

bool renderer_draw_too_small(int columns, int rows) {
    if (drawn_valid) return false;
    char notice[96];
    std::snprintf(notice, sizeof notice, "Terminal too small: %d x %d needed, %d x %d now",
                  SCREEN_COLUMNS, FEWEST_ROWS, columns, rows);
    wattrset(stdscr, A_NORMAL);
    werase(stdscr);
    mvwaddstr(stdscr, 0, 0, notice);
    curs_set(0);
    leaveok(stdscr, TRUE);
    drawn_valid = true;
    return true;
}

} // namespace telvyra
