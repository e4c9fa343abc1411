// The drawing of labels: the text, the hot-key highlight, the text written over a selected
// background.
#include "screen/label.h"

#include "terminal/console.h"

namespace telvyra {

void draw_label(const Label& label) {
    draw_label(label, label.color);
}

void draw_label(const Label& label, int16_t color) {
    console_goto(label.column, label.row);
    console_foreground(color);
    console_background(0);
    console_write(label.text);
}

void highlight_label(const Label& label, char key, int16_t color) {
    for (int16_t i = 0; label.text[i] != '\0'; ++i) {
        if (label.text[i] != key) continue;
        console_goto(label.column + i, label.row);
        console_foreground(color);
        console_put(static_cast<uint8_t>(key));
        return;
    }
}

void write_label(const Label& label, int16_t color) {
    console_foreground(color);
    console_goto(label.column, label.row);
    console_write(label.text);
}

} // namespace telvyra
