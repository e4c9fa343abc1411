// A label: a text that a screen draws once at its place, on black, and leaves there. It keeps no
// state: nothing redraws or blanks it but the screen's own clearing, or a later text in its cells.
#pragma once
#include <cstdint>

namespace telvyra {

class Console;

struct Label {
    const char* text;
    int16_t column, row;
    int16_t color; // the colour it is drawn in, on black
};

// Draws the label in its colour, or in the one given.
void draw_label(Console& console, const Label& label);
void draw_label(Console& console, const Label& label, int16_t color);
// Draws the first `key` of the label again in the colour given, to mark a hot key.
void highlight_label(Console& console, const Label& label, char key, int16_t color);
// Writes the label's text into its cells in the colour given, over the background selected.
void write_label(Console& console, const Label& label, int16_t color);

} // namespace telvyra
