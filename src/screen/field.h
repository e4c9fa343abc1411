// A text at a fixed place on the screen with its own colours. It draws itself at once whenever
// its text or colours change, and blanks by drawing blanks over its text in black on black.
#pragma once
#include <cstddef>
#include <cstdint>

namespace telvyra {

class Console;

constexpr int FIELD_TEXT_SIZE = 79; // at most 78 characters and the terminating zero
constexpr int16_t HIGHLIGHT_ABSENT = 999;

class Field {
  public:
    // Draws the field at once on the console. A column outside 0 to 79 or a row outside 0 to
    // 25 becomes 0 (no place: the text lands at the cursor); invalid colours fall back to
    // blinking white on red.
    Field(Console& console, const char* text, int16_t x, int16_t y, int16_t fore, int16_t back);
    ~Field() = default; // the text stays on the screen

    void show();
    void remove();
    void set_text(const char* text);
    void set_color(int16_t fore, int16_t back); // invalid colours fall back to white on black
    // set_color() and then set_text(), in one drawing where the new text covers the old.
    void set_color_and_text(int16_t fore, int16_t back, const char* text);
    // Draws the first h of the text again in colour hc (white when hc is invalid), to mark a
    // hot key; selects no background.
    void highlight(char h, int16_t hc);
    int16_t find_highlight_character(char h) const; // 0-based index, or HIGHLIGHT_ABSENT

    // A refresh's changes: each as its name above, but drawn only when the field's cells do not
    // already show what the change would leave there. One that draws nothing leaves the
    // console's cursor and colours as they were, so a refresh selects the colours of its own
    // direct writes.
    void refresh_text(const char* text);
    void refresh_color_and_text(int16_t fore, int16_t back, const char* text);
    void refresh_color(int16_t fore, int16_t back);
    void refresh_shown();
    void refresh_removed();
    const char* text() const { return text_; }
    int16_t column() const { return x_; }
    int16_t row() const { return y_; }

  protected:
    Console& console() const { return console_; }

  private:
    // The new colours (valid ones) and the first `length` characters of the text, drawn.
    void change(int16_t fore, int16_t back, const char* text, std::size_t length);
    void draw_here() const; // show() with the cursor at the field's place
    bool move_to_place() const;
    // Whether the field's cells, on a window that is the whole screen, hold the first `length`
    // characters of text in the attribute of these colours (valid ones).
    bool cells_hold(const char* text, std::size_t length, int16_t fore, int16_t back) const;
    // Whether the field's text and colours are these, and its cells show them.
    bool shows(int16_t fore, int16_t back, const char* text) const;

    Console& console_;
    char text_[FIELD_TEXT_SIZE];
    int16_t fore_;
    int16_t back_;
    int16_t x_;
    int16_t y_;
};

} // namespace telvyra
