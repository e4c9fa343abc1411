// The self-drawing screen field.
#include "screen/field.h"

#include <cstring>

#include "platform/console.h"

namespace telvyra {

namespace {

// The 16 colours, each also blinking.
bool valid_color(int16_t color) {
    return (color >= 0 && color <= 15) || (color >= 128 && color <= 143);
}

void copy_text(char (&target)[FIELD_TEXT_SIZE], const char* text) {
    std::strncpy(target, text, FIELD_TEXT_SIZE);
    target[FIELD_TEXT_SIZE - 1] = '\0';
}

} // namespace

Field::Field(const char* text, int16_t x, int16_t y, int16_t fore, int16_t back)
    : text_{}, fore_(0), back_(0), x_(0), y_(0) {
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
    console_goto(x_, y_);
    console_foreground(fore_);
    console_background(back_);
    console_write(text_);
}

void Field::remove() {
    console_goto(x_, y_);
    console_foreground(0);
    console_background(0);
    console_write(text_);
}

void Field::set_text(const char* text) {
    remove();
    copy_text(text_, text);
    show();
}

void Field::set_color(int16_t fore, int16_t back) {
    if (!valid_color(fore)) fore = 15;
    if (!valid_color(back)) back = 0;
    remove();
    fore_ = fore;
    back_ = back;
    show();
}

void Field::highlight(char h, int16_t hc) {
    if (h == '\0') return;
    if (!valid_color(hc)) hc = 15;
    const int16_t index = find_highlight_character(h);
    if (index == HIGHLIGHT_ABSENT) return;
    console_goto(x_ + index, y_);
    console_foreground(hc);
    console_put(static_cast<uint8_t>(h));
}

int16_t Field::find_highlight_character(char h) const {
    for (int16_t i = 0; text_[i] != '\0'; ++i)
        if (text_[i] == h) return i;
    return HIGHLIGHT_ABSENT;
}

} // namespace telvyra
