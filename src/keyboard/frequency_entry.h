// The frequency entry of the operating screen: the operator types a frequency in megahertz
// where the frequency field stands; Enter checks it and tunes the receiver, Esc abandons it.
#pragma once
#include <cstdint>

namespace telvyra {

extern int16_t entry; // 1 while the entry line is open

// One pass: at most one key through the line editor. 0 in all ordinary cases, RESULT_TIMEOUT
// when a command found the link lost, RESULT_EXIT on CTRL-X.
int16_t keyboard_entry();

// The typed text read as megahertz, in hertz. Digits behind the sixth decimal place are parts
// of a hertz: they leave the value as it is and set below_one_hertz when one of them is not 0.
// The value saturates far above the tuning range, so no text wraps back into it.
int64_t typed_frequency_hertz(const char* text, bool& below_one_hertz);

} // namespace telvyra
