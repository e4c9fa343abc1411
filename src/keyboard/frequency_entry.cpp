// The frequency entry: its keys, the checks of the typed frequency and the tuning it starts.
#include "keyboard/frequency_entry.h"

#include "keyboard/checked_tuning.h"
#include "receiver/common.h"
#include "screen/entry_view.h"

namespace telvyra {

namespace {

constexpr int DECIMALS = 6; // megahertz to hertz
// Far above the tuning range, and small enough that one more digit cannot overflow.
constexpr int64_t SATURATED_HERTZ = 1'000'000'000'000;
constexpr int KEY_LINE_MAX = LineEditor::MAX_LENGTH;

// A message about a typed frequency; the typed text goes, for a new attempt from position 0.
void refuse(Console& console, const char* text) {
    show_entry_message(console, text);
    blank_typed_text(console);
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

} // namespace

KeyOutcome FrequencyEntry::enter_frequency(Receiver& rx) {
    const char* typed = editor_.text();
    if (!has_point(typed) && text_length(typed) > 4) {
        refuse(console_, "Frequency out of range");
        return KeyOutcome::handled;
    }
    bool below_one_hertz = false;
    const int64_t f = typed_frequency_hertz(typed, below_one_hertz);
    editor_.clear_text();
    // Parts of a hertz put an in-range frequency off the raster.
    const TuneVerdict verdict = below_one_hertz && !frequency_out_of_range(f)
                                    ? TuneVerdict::invalid_multiple
                                    : tune_checked(rx, f);
    if (verdict == TuneVerdict::link_failed) return KeyOutcome::link_failed;
    if (verdict != TuneVerdict::tuned) {
        refuse(console_, refusal_text(verdict));
        return KeyOutcome::handled;
    }
    blank_sent_line(console_);
    close();
    return KeyOutcome::handled;
}

KeyOutcome FrequencyEntry::take_key(KeyBuffer& keys, Receiver& rx) {
    if (!open_) return KeyOutcome::handled;
    show_entry_cursor(console_, editor_.position());

    const EditedKey key = editor_.take_key(keys);
    switch (key.kind) {
    case EditedKey::Kind::escape:
        close();
        editor_.reset_position();
        clear_entry_message(console_);
        return KeyOutcome::handled;
    case EditedKey::Kind::exit:
        return KeyOutcome::exit;
    case EditedKey::Kind::none:
        return KeyOutcome::handled;
    case EditedKey::Kind::backspace:
    case EditedKey::Kind::character:
    case EditedKey::Kind::enter:
        break;
    }

    // "You must enter something" stays until the next printable character.
    if (!editor_.input_error()) clear_entry_message(console_);
    draw_entry_line(console_, editor_.text());
    if (key.kind != EditedKey::Kind::enter) return KeyOutcome::handled;

    if (editor_.text()[0] == 0) {
        editor_.set_input_error();
        show_entry_message(console_, "You must enter something");
        return KeyOutcome::handled;
    }
    return enter_frequency(rx);
}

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

} // namespace telvyra
