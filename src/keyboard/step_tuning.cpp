// The step keys.
#include "keyboard/step_tuning.h"

#include "keyboard/checked_tuning.h"
#include "screen/entry_view.h"

namespace telvyra {

namespace {

constexpr struct {
    int16_t key;
    int direction;
} STEP_KEYS[] = {{'<', -1}, {',', -1}, {'>', +1}, {'.', +1}};

int direction_of(int16_t key) {
    for (const auto& entry : STEP_KEYS)
        if (entry.key == key) return entry.direction;
    // Zero stands for a key that is no step key, so no row of the table may use it as a direction.
    return 0;
}

} // namespace

bool step_allowed(int64_t hertz) {
    // 25,000 passes and 7,500 fails, as neither 5,000 nor 12,500 divides it. Zero has to be
    // excluded by itself because both remainders would accept it.
    return hertz > 0 && (hertz % 5'000 == 0 || hertz % 12'500 == 0);
}

bool StepTuning::is_step_key(int16_t key) {
    return direction_of(key) != 0;
}

int64_t StepTuning::next_frequency(int64_t from, int64_t step, int direction) {
    // The step is a divisor and must not be zero. With a step of 5,000, 146,522,500 is 2,500 off
    // the grid: up gives 146,525,000 and down 146,520,000. From 146,520,000, down gives
    // 146,515,000.
    const int64_t off_grid = from % step;
    if (direction > 0) return from - off_grid + step;
    return off_grid != 0 ? from - off_grid : from - step;
}

KeyOutcome StepTuning::take_key(KeyBuffer& keys, Receiver& rx) {
    const int direction = direction_of(keys.peek());
    if (direction == 0) return KeyOutcome::handled;
    // The key is taken before the scanning test, so one pressed during a scan is dropped and does
    // not tune later.
    keys.take();
    if (rx.picture.scan_mode) return KeyOutcome::handled;
    const int64_t to = next_frequency(rx.picture.frequency_hz, step_hz_, direction);
    const TuneVerdict verdict = tune_checked(rx, to);
    if (verdict == TuneVerdict::link_failed) return KeyOutcome::link_failed;
    // Clearing first removes an earlier refusal when this step succeeds.
    clear_entry_message(console_);
    if (verdict != TuneVerdict::tuned) show_entry_message(console_, refusal_text(verdict));
    return KeyOutcome::handled;
}

} // namespace telvyra
