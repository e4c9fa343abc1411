// Tuning by step on the operating screen: < and > (and , and ., the same keys unshifted) tune
// one step down and up, through the frequency entry's checks and modulation rule. Nothing is
// done while the receiver scans, as for the frequency key.
#pragma once
#include <cstdint>

#include "keyboard/key_buffer.h"
#include "keyboard/key_outcome.h"
#include "receiver/receiver.h"

namespace telvyra {

class Console;

class StepTuning {
  public:
    static constexpr int64_t DEFAULT_STEP_HZ = 5'000;

    // The refusals of a step are shown on the console, where the entry's are.
    explicit StepTuning(Console& console, int64_t step_hz = DEFAULT_STEP_HZ)
        : console_(console), step_hz_(step_hz) {}

    // Whether key is one of the step keys.
    static bool is_step_key(int16_t key);
    // Takes the waiting key when it is a step key and tunes; the others stay in the buffer.
    KeyOutcome take_key(KeyBuffer& keys, Receiver& rx);

    // One step from `from` in direction (+1 up, -1 down): the neighbouring multiple of step,
    // so that a frequency off the step's grid first reaches the grid.
    static int64_t next_frequency(int64_t from, int64_t step, int direction);

  private:
    Console& console_;
    int64_t step_hz_;
};

// A step the operator may choose, in hertz: a whole multiple of 5 kHz or of 12.5 kHz.
bool step_allowed(int64_t hertz);

} // namespace telvyra
