// The self-drawing screen field.
#include "screen/field.h"

#include <cstring>

#include "terminal/console.h"
#include "terminal/screen_model.h"

namespace telvyra {

namespace {

// The 16 colours, each also blinking.
bool valid_color(int16_t color) {
    return (color >= 0 && color <= 15) || (color >= 128 && color <= 143);
}

// What set_color() takes for a colour: invalid ones fall back to white on black.
int16_t color_or(int16_t color, int16_t fallback) {
    return valid_color(color) ? color : fallback;
}

// How much of a text the field keeps.
std::size_t kept_length(const char* text) {
    std::size_t length = 0;
    while (length < FIELD_TEXT_SIZE - 1 && text[length] != '\0')
        ++length;
    return length;
}

void copy_text(char (&target)[FIELD_TEXT_SIZE], const char* text, std::size_t length) {
    std::memmove(target, text, length); // the field's own text may be given
    target[length] = '\0';
}

void copy_text(char (&target)[FIELD_TEXT_SIZE], const char* text) {
    copy_text(target, text, kept_length(text));
}

} // namespace

Field::Field(Console& console, const char* text, int16_t x, int16_t y, int16_t fore, int16_t back)
    : console_(console), text_{}, fore_(0), back_(0), x_(0), y_(0) {
    if (x < 0 || x > 79) x = 0;
    if (y > 25 || y < 0) y = 0;
    if (!valid_color(fore)) {
        fore = 143;
        back = 4;
    }
    if (!valid_color(back)) {
        fore = static_cast<int16_t>(fore + 128);
        back = 4;
    }
    x_ = x;
    y_ = y;
    fore_ = fore;
    back_ = back;
    copy_text(text_, text);
    show();
}

void Field::show() {
    console_.go_to(x_, y_);
    draw_here();
}

void Field::draw_here() const {
    console_.foreground(fore_);
    console_.background(back_);
    console_.write(text_);
}

// Blanks, not the old text, in black on black: the screen looks the same, and what a screen
// reader or a copy of the screen's text finds there is no value the receiver no longer has.
void Field::remove() {
    char blanks[FIELD_TEXT_SIZE];
    const std::size_t length = std::strlen(text_);
    std::memset(blanks, ' ', length);
    blanks[length] = '\0';
    console_.go_to(x_, y_);
    console_.foreground(0);
    console_.background(0);
    console_.write(blanks);
}

// A move that is ignored (a place outside the window) leaves the cursor where it was, so a
// cursor that moved has landed. One already at the field's place tells nothing.
bool Field::move_to_place() const {
    const int column = console_.cursor_column(), row = console_.cursor_row();
    console_.go_to(x_, y_);
    return console_.cursor_column() != column || console_.cursor_row() != row;
}

// Each change blanks the text and draws it anew. Once the cursor has landed at the field's
// place, the drawing writes over every blanked cell that the new text covers: the blanking
// is left out where that is all of them, as it is for an unchanged value.
void Field::change(int16_t fore, int16_t back, const char* text, std::size_t length) {
    const bool blanking = length < std::strlen(text_) || !move_to_place();
    if (blanking) remove();
    fore_ = fore;
    back_ = back;
    copy_text(text_, text, length);
    if (blanking)
        show();
    else
        draw_here();
}

void Field::set_text(const char* text) {
    change(fore_, back_, text, kept_length(text));
}

void Field::set_color(int16_t fore, int16_t back) {
    change(color_or(fore, 15), color_or(back, 0), text_, std::strlen(text_));
}

// Where the new text falls short of covering the old, or lands at the cursor (no place), the
// two changes are drawn one after the other, as they always were.
void Field::set_color_and_text(int16_t fore, int16_t back, const char* text) {
    const std::size_t length = kept_length(text);
    if (length < std::strlen(text_) || !move_to_place()) {
        set_color(fore, back);
        set_text(text);
        return;
    }
    fore_ = color_or(fore, 15);
    back_ = color_or(back, 0);
    copy_text(text_, text, length);
    draw_here();
}

bool Field::cells_hold(const char* text, std::size_t length, int16_t fore, int16_t back) const {
    // A field with no place, or whose text would wrap, is always drawn.
    if (x_ < 1 || y_ < 1 || static_cast<std::size_t>(x_) + length > SCREEN_COLUMNS + 1u ||
        !console_.window_is_screen())
        return false;
    const uint8_t attr = static_cast<uint8_t>((fore & 0x8F) | ((back & 0x07) << 4));
    const Cell* cells = &console_.cell(x_, y_);
    for (std::size_t i = 0; i < length; ++i)
        if (cells[i].ch != static_cast<uint8_t>(text[i]) || cells[i].attr != attr) return false;
    return true;
}

bool Field::shows(int16_t fore, int16_t back, const char* text) const {
    if (fore != fore_ || back != back_ || std::strcmp(text, text_) != 0) return false;
    return cells_hold(text_, std::strlen(text_), fore_, back_);
}

void Field::refresh_text(const char* text) {
    if (shows(fore_, back_, text)) return;
    set_text(text);
}

void Field::refresh_color_and_text(int16_t fore, int16_t back, const char* text) {
    if (valid_color(fore) && valid_color(back) && shows(fore, back, text)) return;
    set_color_and_text(fore, back, text);
}

void Field::refresh_color(int16_t fore, int16_t back) {
    if (valid_color(fore) && valid_color(back) && shows(fore, back, text_)) return;
    set_color(fore, back);
}

void Field::refresh_shown() {
    if (shows(fore_, back_, text_)) return;
    show();
}

void Field::refresh_removed() {
    char blanks[FIELD_TEXT_SIZE];
    const std::size_t length = std::strlen(text_);
    std::memset(blanks, ' ', length);
    if (cells_hold(blanks, length, 0, 0)) return;
    remove();
}

void Field::highlight(char h, int16_t hc) {
    if (h == '\0') return;
    hc = color_or(hc, 15);
    const int16_t index = find_highlight_character(h);
    if (index == HIGHLIGHT_ABSENT) return;
    console_.go_to(x_ + index, y_);
    console_.foreground(hc);
    console_.put(static_cast<uint8_t>(h));
}

int16_t Field::find_highlight_character(char h) const {
    for (int16_t i = 0; text_[i] != '\0'; ++i)
        if (text_[i] == h) return i;
    return HIGHLIGHT_ABSENT;
}

} // namespace telvyra
