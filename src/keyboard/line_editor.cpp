#include "keyboard/line_editor.h"

#include "link/key_buffer.h"
#include "link/result_codes.h"

namespace telvyra {

char key_buf[KEY_BUF_SIZE] = "";
int16_t pos = 0;
int16_t input_error = 0;

int16_t Get_serial_digit() {
    // Keys without a character code arrive as 128 to 255; as signed characters they are
    // negative and so fall outside every range below.
    const int16_t key = static_cast<signed char>(read_kb());
    if (key == KEY_CTRL_X) return RESULT_EXIT;
    if (key == KEY_ESC) return KEY_ESC;
    if (key >= 32 && key <= 126) {
        input_error = 0;
        // On a full line the character lands on the terminator's place and is overwritten.
        key_buf[pos] = static_cast<char>(key);
        if (pos < KEY_LINE_MAX) ++pos;
        key_buf[pos] = 0;
        return key;
    }
    if (key == KEY_BACKSPACE) {
        if (pos > 0) --pos;
        key_buf[pos] = 0;
        return KEY_BACKSPACE;
    }
    if (key == KEY_ENTER) {
        key_buf[pos] = 0;
        pos = 0;
        return KEY_ENTER;
    }
    return 0;
}

} // namespace telvyra
