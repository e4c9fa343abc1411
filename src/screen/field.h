// A text at a fixed place on the screen with its own colours. It draws itself at once whenever
// its text or colours change, and blanks by drawing its own text black on black.
#pragma once
#include <cstdint>

namespace telvyra {

constexpr int FIELD_TEXT_SIZE = 79; // at most 78 characters and the terminating zero
constexpr int16_t HIGHLIGHT_ABSENT = 999;

class Field {
  public:
    // Draws the field at once. A column outside 0 to 79 or a row outside 0 to 25 becomes 0 (no
    // place: the text lands at the cursor); invalid colours fall back to blinking white on red.
    Field(const char* pIncoming, int16_t x, int16_t y, int16_t fore, int16_t back);
    ~Field() = default; // the text stays on the screen

    void Show();
    void Remove();
    void Text(const char* pIncoming);
    void Color(int16_t fore, int16_t back); // invalid colours fall back to white on black
    // Draws the first h of the text again in colour hc (white when hc is invalid), to mark a
    // hot key; selects no background.
    void Highlight(char h, int16_t hc);
    int16_t find_highlight_character(char h); // 0-based index, or HIGHLIGHT_ABSENT

  private:
    char incoming[FIELD_TEXT_SIZE];
    int16_t fgcolor;
    int16_t bgcolor;
    int16_t x_location;
    int16_t y_location;
    [[maybe_unused]] char highlight;             // reserved
    int16_t highlight_color;                     // colour of the highlight letter last drawn
    [[maybe_unused]] int16_t highlight_location; // reserved
    int16_t x_offset;                            // index of the highlight letter last drawn
};

} // namespace telvyra
