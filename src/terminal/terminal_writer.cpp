// Composes the terminal's sequences for the renderer, from the terminfo entry ncurses loaded.
#include "terminal/terminal_writer.h"

#include <curses.h>

#include "terminal/screen_model.h"

namespace telvyra {

const char* terminfo_string(const char* name) {
    const char* text = tigetstr(name);
    return text == reinterpret_cast<char*>(-1) ? nullptr : text;
}

namespace {

// setf and setb number the colours as the PC does: blue and red change places.
int pc_colour_order(int ansi) {
    return (ansi & ~5) | ((ansi & 1) << 2) | ((ansi & 4) >> 2);
}

constexpr uint8_t ATTRIBUTES = Pen::BOLD | Pen::UNDERLINE | Pen::REVERSE | Pen::BLINK;

} // namespace

void TerminalWriter::start() {
    // Each capability by its terminfo name; those with parameters keep a result for each value
    // of them the screen uses (rows and columns, 16 colours).
    struct Named {
        const char* name;
        TerminalCapability Capabilities::*capability;
        int first_values = 0, second_values = 1;
    };
    constexpr int COLOURS = 16;
    static constexpr Named NAMED[] = {
        {"cup", &Capabilities::cup, SCREEN_ROWS, SCREEN_COLUMNS},
        {"hpa", &Capabilities::hpa, SCREEN_COLUMNS},
        {"cub1", &Capabilities::cub1},
        {"sgr0", &Capabilities::sgr0},
        {"bold", &Capabilities::bold},
        {"smul", &Capabilities::smul},
        {"rev", &Capabilities::rev},
        {"blink", &Capabilities::blink},
        {"smacs", &Capabilities::smacs},
        {"rmacs", &Capabilities::rmacs},
        {"setaf", &Capabilities::setaf, COLOURS},
        {"setab", &Capabilities::setab, COLOURS},
        {"setf", &Capabilities::setf, COLOURS},
        {"setb", &Capabilities::setb, COLOURS},
        {"op", &Capabilities::op},
        {"civis", &Capabilities::civis},
        {"cnorm", &Capabilities::cnorm},
        {"smam", &Capabilities::smam},
        {"rmam", &Capabilities::rmam},
    };
    for (const Named& named : NAMED)
        (caps_.*named.capability)
            .take(terminfo_string(named.name), named.first_values, named.second_values);
    caps_.auto_margins = tigetflag("am") > 0;
    caps_.move_in_modes = tigetflag("msgr") > 0;
    out_.clear();
    forget();
}

void TerminalWriter::forget() {
    position_known_ = false;
    pen_known_ = false;
    line_drawing_known_ = false;
    colours_known_ = false;
    cursor_ = CursorShown::unknown;
}

void TerminalWriter::resize(int height, int width) {
    rows_ = height;
    columns_ = width;
    position_known_ = false;
}

// As ncurses takes it too: sgr0 leaves the terminal's own colours and its usual character set.
void TerminalWriter::reset_attributes() {
    caps_.sgr0.append(out_);
    pen_ = Pen{};
    pen_known_ = true;
    line_drawing_known_ = true;
    colours_known_ = true;
}

void TerminalWriter::move(int row, int column) {
    if (position_known_ && row == row_ && column == column_) return;
    if (!caps_.move_in_modes && (!pen_known_ || (pen_.modes & ATTRIBUTES) != 0)) reset_attributes();
    if (position_known_ && row == row_ && column == column_ - 1 && caps_.cub1.present())
        caps_.cub1.append(out_);
    else if (position_known_ && row == row_ && caps_.hpa.present())
        caps_.hpa.append(out_, column);
    else
        caps_.cup.append(out_, row, column);
    row_ = row;
    column_ = column;
    position_known_ = true;
}

void TerminalWriter::use(const Pen& pen) {
    if (pen_known_ && line_drawing_known_ && colours_known_ && pen == pen_) return;
    if (!pen_known_ || (pen_.modes & ~pen.modes & ATTRIBUTES) != 0) reset_attributes();
    const uint8_t on = pen.modes & ~pen_.modes & ATTRIBUTES;
    if ((on & Pen::BOLD) != 0) caps_.bold.append(out_);
    if ((on & Pen::UNDERLINE) != 0) caps_.smul.append(out_);
    if ((on & Pen::REVERSE) != 0) caps_.rev.append(out_);
    if ((on & Pen::BLINK) != 0) caps_.blink.append(out_);
    const bool line_drawing = (pen.modes & Pen::LINE_DRAWING) != 0;
    if (!line_drawing_known_ || line_drawing != ((pen_.modes & Pen::LINE_DRAWING) != 0))
        (line_drawing ? caps_.smacs : caps_.rmacs).append(out_);
    bool foreground_set = colours_known_ && pen.foreground == pen_.foreground;
    bool background_set = colours_known_ && pen.background == pen_.background;
    if ((!foreground_set && pen.foreground < 0) || (!background_set && pen.background < 0)) {
        caps_.op.append(out_);
        foreground_set = pen.foreground < 0;
        background_set = pen.background < 0;
    }
    if (!foreground_set) set_colour(caps_.setaf, caps_.setf, pen.foreground);
    if (!background_set) set_colour(caps_.setab, caps_.setb, pen.background);
    pen_ = pen;
    pen_known_ = true;
    line_drawing_known_ = true;
    colours_known_ = true;
}

void TerminalWriter::set_colour(TerminalCapability& ansi, TerminalCapability& pc, int colour) {
    if (ansi.present())
        ansi.append(out_, colour);
    else
        pc.append(out_, pc_colour_order(colour));
}

bool TerminalWriter::can_write_at(int row, int column) const {
    const bool last_cell = row == rows_ - 1 && column == columns_ - 1;
    return !last_cell || !caps_.auto_margins || (caps_.smam.present() && caps_.rmam.present());
}

void TerminalWriter::put(const char* bytes, std::size_t length, const Pen& pen) {
    use(pen);
    // The last cell of a terminal that wraps is written with wrapping off, or the screen
    // would scroll.
    const bool last_cell = caps_.auto_margins && row_ == rows_ - 1 && column_ == columns_ - 1;
    if (last_cell) caps_.rmam.append(out_);
    out_.append(bytes, length);
    if (last_cell) caps_.smam.append(out_);
    // Past the last column the terminal may wrap or wait to: its cursor is no longer known.
    if (++column_ >= columns_) position_known_ = false;
}

void TerminalWriter::show_cursor(bool visible) {
    const CursorShown wanted = visible ? CursorShown::shown : CursorShown::hidden;
    if (cursor_ == wanted) return;
    (visible ? caps_.cnorm : caps_.civis).append(out_);
    cursor_ = wanted;
}

void TerminalWriter::plain() {
    // sgr0 need not give the terminal its own colours back on every terminal; op does.
    if (!colours_known_ || pen_.foreground != Pen::DEFAULT_COLOUR ||
        pen_.background != Pen::DEFAULT_COLOUR)
        caps_.op.append(out_);
    if (!pen_known_ || !line_drawing_known_ || !(pen_ == Pen{})) reset_attributes();
    show_cursor(true);
}

std::string TerminalWriter::take() {
    std::string composed;
    composed.swap(out_);
    return composed;
}

} // namespace telvyra
