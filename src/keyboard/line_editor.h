// The line editor of the operating screen. Each call takes at most one key from the key buffer
// and applies it to the text being typed; it never waits and never draws.
#pragma once
#include <cstdint>

#include "keyboard/key_buffer.h"

namespace telvyra {

// What one key did to the line.
struct EditedKey {
    enum class Kind { none, exit, escape, backspace, enter, character };
    Kind kind = Kind::none; // none: no key, or a key without meaning here
    char character = 0;     // the printable character typed, for Kind::character
};
const char* name_of(EditedKey::Kind kind);

class LineEditor {
  public:
    static constexpr int BUFFER_SIZE = 13;
    static constexpr int MAX_LENGTH = 12; // characters a line holds, before its terminating zero

    // Enter leaves the text in place, the position back at 0; CTRL-X and Esc change nothing.
    EditedKey take_key(KeyBuffer& keys);

    const char* text() const { return text_; }
    int position() const { return position_; }
    // Enter found an empty text; the next printable key clears it.
    bool input_error() const { return input_error_; }
    void set_input_error() { input_error_ = true; }
    void clear_text(); // every byte zero
    void reset_position() { position_ = 0; }
    // Carries on from an earlier buffer (all its bytes), position and error.
    void preset(const char (&bytes)[BUFFER_SIZE], int position, bool input_error);

  private:
    char text_[BUFFER_SIZE] = "";
    int16_t position_ = 0; // characters in text_, 0 to MAX_LENGTH
    bool input_error_ = false;
};

} // namespace telvyra
