// Composes the terminal's sequences for the renderer, from the terminfo entry ncurses loaded.
#include "platform/terminal_writer.h"

#include <curses.h>

namespace telvyra {

const char* terminfo_string(const char* name) {
    const char* text = tigetstr(name);
    return text == reinterpret_cast<char*>(-1) ? nullptr : text;
}

namespace {

// Terminfo strings may ask for padding ("$<5>"); no terminal this program drives needs it,
// and ncurses sends none to one that has flow control either.
void append_without_padding(std::string& out, const char* text) {
    for (const char* p = text; *p != '\0'; ++p) {
        if (p[0] == '$' && p[1] == '<') {
            const char* end = p + 2;
            while (*end != '\0' && *end != '>')
                ++end;
            if (*end == '>') {
                p = end;
                continue;
            }
        }
        out.push_back(*p);
    }
}

// setf and setb number the colours as the PC does: blue and red change places.
int pc_colour_order(int ansi) {
    return (ansi & ~5) | ((ansi & 1) << 2) | ((ansi & 4) >> 2);
}

constexpr uint8_t ATTRIBUTES = Pen::BOLD | Pen::UNDERLINE | Pen::REVERSE | Pen::BLINK;

} // namespace

void TerminalWriter::start() {
    caps_ = Capabilities{};
    caps_.cup = terminfo_string("cup");
    caps_.hpa = terminfo_string("hpa");
    caps_.cub1 = terminfo_string("cub1");
    caps_.sgr0 = terminfo_string("sgr0");
    caps_.bold = terminfo_string("bold");
    caps_.smul = terminfo_string("smul");
    caps_.rev = terminfo_string("rev");
    caps_.blink = terminfo_string("blink");
    caps_.smacs = terminfo_string("smacs");
    caps_.rmacs = terminfo_string("rmacs");
    caps_.setaf = terminfo_string("setaf");
    caps_.setab = terminfo_string("setab");
    caps_.setf = terminfo_string("setf");
    caps_.setb = terminfo_string("setb");
    caps_.op = terminfo_string("op");
    caps_.civis = terminfo_string("civis");
    caps_.cnorm = terminfo_string("cnorm");
    caps_.smam = terminfo_string("smam");
    caps_.rmam = terminfo_string("rmam");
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
    cursor_ = CursorShown::Unknown;
}

void TerminalWriter::resize(int height, int width) {
    rows_ = height;
    columns_ = width;
    position_known_ = false;
}

void TerminalWriter::emit(const char* capability) {
    if (capability != nullptr) append_without_padding(out_, capability);
}

void TerminalWriter::emit(const char* capability, int parameter) {
    if (capability != nullptr) append_without_padding(out_, tiparm(capability, parameter));
}

// As ncurses takes it too: sgr0 leaves the terminal's own colours and its usual character set.
void TerminalWriter::reset_attributes() {
    emit(caps_.sgr0);
    pen_ = Pen{};
    pen_known_ = true;
    line_drawing_known_ = true;
    colours_known_ = true;
}

void TerminalWriter::move(int row, int column) {
    if (position_known_ && row == row_ && column == column_) return;
    if (!caps_.move_in_modes && (!pen_known_ || (pen_.modes & ATTRIBUTES) != 0)) reset_attributes();
    if (position_known_ && row == row_ && column == column_ - 1 && caps_.cub1 != nullptr)
        emit(caps_.cub1);
    else if (position_known_ && row == row_ && caps_.hpa != nullptr)
        emit(caps_.hpa, column);
    else if (caps_.cup != nullptr)
        append_without_padding(out_, tiparm(caps_.cup, row, column));
    row_ = row;
    column_ = column;
    position_known_ = true;
}

void TerminalWriter::use(const Pen& pen) {
    if (pen_known_ && line_drawing_known_ && colours_known_ && pen == pen_) return;
    if (!pen_known_ || (pen_.modes & ~pen.modes & ATTRIBUTES) != 0) reset_attributes();
    const uint8_t on = pen.modes & ~pen_.modes & ATTRIBUTES;
    if ((on & Pen::BOLD) != 0) emit(caps_.bold);
    if ((on & Pen::UNDERLINE) != 0) emit(caps_.smul);
    if ((on & Pen::REVERSE) != 0) emit(caps_.rev);
    if ((on & Pen::BLINK) != 0) emit(caps_.blink);
    const bool line_drawing = (pen.modes & Pen::LINE_DRAWING) != 0;
    if (!line_drawing_known_ || line_drawing != ((pen_.modes & Pen::LINE_DRAWING) != 0))
        emit(line_drawing ? caps_.smacs : caps_.rmacs);
    bool foreground_set = colours_known_ && pen.foreground == pen_.foreground;
    bool background_set = colours_known_ && pen.background == pen_.background;
    if ((!foreground_set && pen.foreground < 0) || (!background_set && pen.background < 0)) {
        emit(caps_.op);
        foreground_set = pen.foreground < 0;
        background_set = pen.background < 0;
    }
    if (!foreground_set) {
        if (caps_.setaf != nullptr)
            emit(caps_.setaf, pen.foreground);
        else
            emit(caps_.setf, pc_colour_order(pen.foreground));
    }
    if (!background_set) {
        if (caps_.setab != nullptr)
            emit(caps_.setab, pen.background);
        else
            emit(caps_.setb, pc_colour_order(pen.background));
    }
    pen_ = pen;
    pen_known_ = true;
    line_drawing_known_ = true;
    colours_known_ = true;
}

bool TerminalWriter::can_write_at(int row, int column) const {
    const bool last_cell = row == rows_ - 1 && column == columns_ - 1;
    return !last_cell || !caps_.auto_margins || (caps_.smam != nullptr && caps_.rmam != nullptr);
}

void TerminalWriter::put(const char* bytes, std::size_t length, const Pen& pen) {
    use(pen);
    // The last cell of a terminal that wraps is written with wrapping off, or the screen
    // would scroll.
    const bool last_cell = caps_.auto_margins && row_ == rows_ - 1 && column_ == columns_ - 1;
    if (last_cell) emit(caps_.rmam);
    out_.append(bytes, length);
    if (last_cell) emit(caps_.smam);
    // Past the last column the terminal may wrap or wait to: its cursor is no longer known.
    if (++column_ >= columns_) position_known_ = false;
}

void TerminalWriter::show_cursor(bool visible) {
    const CursorShown wanted = visible ? CursorShown::Shown : CursorShown::Hidden;
    if (cursor_ == wanted) return;
    emit(visible ? caps_.cnorm : caps_.civis);
    cursor_ = wanted;
}

void TerminalWriter::plain() {
    // sgr0 need not give the terminal its own colours back on every terminal; op does.
    if (!colours_known_ || pen_.foreground != Pen::DEFAULT_COLOUR ||
        pen_.background != Pen::DEFAULT_COLOUR)
        emit(caps_.op);
    if (!pen_known_ || !line_drawing_known_ || !(pen_ == Pen{})) reset_attributes();
    show_cursor(true);
}

std::string TerminalWriter::take() {
    std::string composed;
    composed.swap(out_);
    return composed;
}

} // namespace telvyra
