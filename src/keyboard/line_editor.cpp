// The operating screen's line editor.
#include "keyboard/line_editor.h"

#include <cstring>

#include "keyboard/key_codes.h"

namespace telvyra {

const char* name_of(EditedKey::Kind kind) {
    switch (kind) {
    case EditedKey::Kind::none:
        return "none";
    case EditedKey::Kind::exit:
        return "exit";
    case EditedKey::Kind::escape:
        return "escape";
    case EditedKey::Kind::backspace:
        return "backspace";
    case EditedKey::Kind::enter:
        return "enter";
    case EditedKey::Kind::character:
        return "character";
    }
    return "?";
}

EditedKey LineEditor::take_key(KeyBuffer& keys) {
    // Keys without a character code arrive as 128 to 255; as signed characters they are
    // negative and so fall outside every range below.
    const int16_t key = static_cast<signed char>(keys.take());
    if (key == key_code::CTRL_X) return {EditedKey::Kind::exit};
    if (key == key_code::ESCAPE) return {EditedKey::Kind::escape};
    if (key >= 32 && key <= 126) {
        input_error_ = false;
        // On a full line the character lands on the terminator's place and is overwritten.
        text_[position_] = static_cast<char>(key);
        if (position_ < MAX_LENGTH) ++position_;
        text_[position_] = 0;
        return {EditedKey::Kind::character, static_cast<char>(key)};
    }
    if (key == key_code::BACKSPACE) {
        if (position_ > 0) --position_;
        text_[position_] = 0;
        return {EditedKey::Kind::backspace};
    }
    if (key == key_code::ENTER) {
        text_[position_] = 0;
        position_ = 0;
        return {EditedKey::Kind::enter};
    }
    return {};
}

void LineEditor::clear_text() {
    for (char& c : text_)
        c = 0;
}

void LineEditor::preset(const char (&bytes)[BUFFER_SIZE], int position, bool input_error) {
    std::memcpy(text_, bytes, BUFFER_SIZE);
    position_ = static_cast<int16_t>(position);
    input_error_ = input_error;
}

} // namespace telvyra
