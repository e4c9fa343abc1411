#include "keyboard/frequency_entry.h"

#include "keyboard/line_editor.h"
#include "link/result_codes.h"
#include "platform/console.h"
#include "receiver/common.h"
#include "receiver/modes.h"
#include "receiver/receiver_state.h"

namespace telvyra {

int16_t entry = 0;

namespace {

constexpr int ENTRY_COLUMN = 8;
constexpr int ENTRY_ROW = 13;
constexpr int ENTRY_LAST_COLUMN = 28;
constexpr int TYPED_TEXT_WIDTH = 13; // the typed text and its mark
constexpr int SENT_LINE_WIDTH = 20;  // the entry line once its frequency has been sent
constexpr int MESSAGE_COLUMN = 5;
constexpr int MESSAGE_ROW = 14;
constexpr int MESSAGE_WIDTH = 24;
constexpr int COLOR_RED = 4;
constexpr int COLOR_WHITE = 15;

constexpr int DECIMALS = 6; // megahertz to hertz
// Far above the tuning range, and small enough that one more digit cannot overflow.
constexpr int64_t SATURATED_HERTZ = 1'000'000'000'000;

// Width is at most MESSAGE_WIDTH, the widest blank run of the entry.
void write_spaces(int column, int row, int width) {
    char blanks[MESSAGE_WIDTH + 1];
    for (int i = 0; i < width; ++i)
        blanks[i] = ' ';
    blanks[width] = 0;
    console_goto(column, row);
    console_write(blanks);
}

void clear_message() {
    write_spaces(MESSAGE_COLUMN, MESSAGE_ROW, MESSAGE_WIDTH);
}

void show_message(const char* text) {
    console_goto(MESSAGE_COLUMN, MESSAGE_ROW);
    console_foreground(COLOR_RED);
    console_write(text);
    console_foreground(COLOR_WHITE);
}

// A message about a typed frequency; the typed text goes, for a new attempt from position 0.
void refuse(const char* text) {
    show_message(text);
    write_spaces(ENTRY_COLUMN, ENTRY_ROW, TYPED_TEXT_WIDTH);
}

void draw_entry_line() {
    char line[ENTRY_LAST_COLUMN - ENTRY_COLUMN + 2];
    int n = 0;
    while (n < KEY_LINE_MAX && key_buf[n]) {
        line[n] = key_buf[n];
        ++n;
    }
    line[n++] = '_';
    while (n <= ENTRY_LAST_COLUMN - ENTRY_COLUMN)
        line[n++] = ' ';
    line[n] = 0;
    console_goto(ENTRY_COLUMN, ENTRY_ROW);
    console_write(line);
}

// Narrow FM always; the broadcast band adds wide FM and the air band AM. Then the frequency.
int16_t tune(int64_t f) {
    if (Enable_NFM_mode() == RESULT_TIMEOUT) return RESULT_TIMEOUT;
    mode = MODE_NARROW_FM;
    if (f >= 88'000'000 && f <= 108'000'000) {
        if (Enable_WFM_mode() == RESULT_TIMEOUT) return RESULT_TIMEOUT;
        mode = MODE_WIDE_FM;
    }
    if (f >= 109'000'000 && f <= 130'000'000) {
        if (Enable_AM_mode() == RESULT_TIMEOUT) return RESULT_TIMEOUT;
        mode = MODE_AM;
    }
    if (Write_frequency(static_cast<int32_t>(f)) == RESULT_TIMEOUT) return RESULT_TIMEOUT;
    return 0;
}

bool has_point(const char* text) {
    for (int i = 0; i < KEY_LINE_MAX && text[i]; ++i)
        if (text[i] == '.') return true;
    return false;
}

int text_length(const char* text) {
    int length = 0;
    while (length < KEY_LINE_MAX && text[length])
        ++length;
    return length;
}

// Enter with a text: check it and, when it passes, tune the receiver.
int16_t enter_frequency() {
    if (!has_point(key_buf) && text_length(key_buf) > 4) {
        refuse("Frequency out of range");
        return 0;
    }
    bool below_one_hertz = false;
    const int64_t f = typed_frequency_hertz(key_buf, below_one_hertz);
    for (char& c : key_buf)
        c = 0;
    if (frequency_out_of_range(f)) {
        refuse("Frequency out of range");
        return 0;
    }
    if (below_one_hertz || !frequency_on_raster(f)) {
        refuse("Invalid multiple");
        return 0;
    }
    n_frequency = static_cast<uint32_t>(f);
    if (tune(f) == RESULT_TIMEOUT) return RESULT_TIMEOUT;
    write_spaces(ENTRY_COLUMN, ENTRY_ROW, SENT_LINE_WIDTH);
    entry = 0;
    return 0;
}

} // namespace

int64_t typed_frequency_hertz(const char* text, bool& below_one_hertz) {
    const int length = text_length(text);
    int point = -1;
    for (int i = 0; i < length && point < 0; ++i)
        if (text[i] == '.') point = i;

    // The text without its first point, its decimals padded with zeros to six places: a point
    // typed last on a full line needs 11 + 6 characters, a line without one 12 + 6.
    char digits[KEY_LINE_MAX + DECIMALS];
    int n = 0;
    for (int i = 0; i < length; ++i)
        if (i != point) digits[n++] = text[i];
    const int whole_hertz_end = (point < 0 ? length : point) + DECIMALS;
    while (n < whole_hertz_end)
        digits[n++] = '0';

    int i = 0;
    while (i < n && digits[i] == ' ')
        ++i;
    bool negative = false;
    if (i < n && (digits[i] == '+' || digits[i] == '-')) negative = digits[i++] == '-';
    int64_t value = 0;
    below_one_hertz = false;
    for (; i < n && digits[i] >= '0' && digits[i] <= '9'; ++i) {
        const int digit = digits[i] - '0';
        if (i >= whole_hertz_end) {
            if (digit != 0) below_one_hertz = true;
            continue;
        }
        value = value * 10 + digit;
        if (value > SATURATED_HERTZ) value = SATURATED_HERTZ;
    }
    return negative ? -value : value;
}

int16_t keyboard_entry() {
    if (entry == 0) return 0;
    console_goto(ENTRY_COLUMN + pos, ENTRY_ROW);
    console_foreground(COLOR_WHITE);
    console_write("_");

    const int16_t key = Get_serial_digit();
    if (key == KEY_ESC) {
        entry = 0;
        pos = 0;
        clear_message();
        return 0;
    }
    if (key == RESULT_EXIT) return RESULT_EXIT;
    if (key == KEY_NONE) return 0;

    // "You must enter something" stays until the next printable character.
    if (input_error == 0) clear_message();
    draw_entry_line();
    if (key != KEY_ENTER) return 0;

    if (key_buf[0] == 0) {
        input_error = 1;
        show_message("You must enter something");
        return 0;
    }
    return enter_frequency();
}

} // namespace telvyra
