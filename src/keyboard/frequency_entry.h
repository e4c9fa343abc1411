// The frequency entry of the operating screen: the operator types a frequency in megahertz
// where the frequency field stands; Enter checks it and tunes the receiver, Esc abandons it.
#pragma once
#include <cstdint>

#include "keyboard/key_buffer.h"
#include "keyboard/key_outcome.h"
#include "keyboard/line_editor.h"
#include "receiver/receiver.h"

namespace telvyra {

class Console;

class FrequencyEntry {
  public:
    // The entry's line and messages are drawn on the console.
    explicit FrequencyEntry(Console& console) : console_(console) {}

    bool is_open() const { return open_; }
    void open() { open_ = true; }
    void close() { open_ = false; }

    // One pass: at most one key through the line editor, while the line is open.
    KeyOutcome take_key(KeyBuffer& keys, Receiver& rx);

    LineEditor& editor() { return editor_; }
    const LineEditor& editor() const { return editor_; }
    // Where the line is drawn, for the actions that open it.
    Console& console() const { return console_; }

  private:
    // Enter with a text: check it and, when it passes, tune the receiver.
    KeyOutcome enter_frequency(Receiver& rx);

    Console& console_;
    bool open_ = false;
    LineEditor editor_;
};

// The typed text read as megahertz, in hertz. Digits behind the sixth decimal place are parts
// of a hertz: they leave the value as it is and set below_one_hertz when one of them is not 0.
// The value saturates far above the tuning range, so no text wraps back into it.
int64_t typed_frequency_hertz(const char* text, bool& below_one_hertz);

} // namespace telvyra
