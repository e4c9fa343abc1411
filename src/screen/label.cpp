// The drawing of labels: the text, the hot-key highlight, the text written over a selected
// background.
#include "screen/label.h"

#include "terminal/console.h"

namespace telvyra {

// Draws fixed texts through the console's cursor and colours, leaving both as last set; draw_label
// selects a black background, while highlight_label and write_label draw over whichever background
// is selected at the time.
void draw_label(Console& console, const Label& label) {
    draw_label(console, label, label.color);
}

void draw_label(Console& console, const Label& label, int16_t color) {
    console.go_to(label.column, label.row);
    console.foreground(color);
    console.background(0);
    console.write(label.text);
}

// The match is case-sensitive; a key absent from the text leaves the cursor and colours untouched.
void highlight_label(Console& console, const Label& label, char key, int16_t color) {
    for (int16_t i = 0; label.text[i] != '\0'; ++i) {
        if (label.text[i] != key) continue;
        console.go_to(label.column + i, label.row);
        console.foreground(color);
        console.put(static_cast<uint8_t>(key));
        return;
    }
}

void write_label(Console& console, const Label& label, int16_t color) {
    console.foreground(color);
    console.go_to(label.column, label.row);
    console.write(label.text);
}

} // namespace telvyra
