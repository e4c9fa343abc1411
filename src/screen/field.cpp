#include "screen/field.h"

#include <cstring>

#include "platform/console.h"

namespace telvyra {

namespace {

// The 16 colours, each also blinking.
bool valid_color(int16_t color) {
    return (color >= 0 && color <= 15) || (color >= 128 && color <= 143);
}

void copy_text(char (&incoming)[FIELD_TEXT_SIZE], const char* pIncoming) {
    std::strncpy(incoming, pIncoming, FIELD_TEXT_SIZE);
    incoming[FIELD_TEXT_SIZE - 1] = '\0';
}

} // namespace

Field::Field(const char* pIncoming, int16_t x, int16_t y, int16_t fore, int16_t back)
    : incoming{}, fgcolor(0), bgcolor(0), x_location(0), y_location(0), highlight('\0'),
      highlight_color(0), highlight_location(0), x_offset(0) {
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
    x_location = x;
    y_location = y;
    fgcolor = fore;
    bgcolor = back;
    copy_text(incoming, pIncoming);
    Show();
}

void Field::Show() {
    console_goto(x_location, y_location);
    console_foreground(fgcolor);
    console_background(bgcolor);
    console_write(incoming);
}

void Field::Remove() {
    console_goto(x_location, y_location);
    console_foreground(0);
    console_background(0);
    console_write(incoming);
}

void Field::Text(const char* pIncoming) {
    Remove();
    copy_text(incoming, pIncoming);
    Show();
}

void Field::Color(int16_t fore, int16_t back) {
    if (!valid_color(fore)) fore = 15;
    if (!valid_color(back)) back = 0;
    Remove();
    fgcolor = fore;
    bgcolor = back;
    Show();
}

void Field::Highlight(char h, int16_t hc) {
    if (h == '\0') return;
    if (!valid_color(hc)) hc = 15;
    highlight_color = hc;
    const int16_t index = find_highlight_character(h);
    if (index == HIGHLIGHT_ABSENT) return;
    x_offset = index;
    console_goto(x_location + x_offset, y_location);
    console_foreground(highlight_color);
    console_put(static_cast<uint8_t>(h));
}

int16_t Field::find_highlight_character(char h) {
    for (int16_t i = 0; incoming[i] != '\0'; ++i)
        if (incoming[i] == h) return i;
    return HIGHLIGHT_ABSENT;
}

} // namespace telvyra
