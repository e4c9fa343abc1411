// The learnt reply window (the rules of RFC 6298, on the delays of whole exchanges).
#include "link/reply_window.h"

#include <algorithm>
#include <cmath>

namespace telvyra {

namespace {
constexpr double GAIN = 1.0 / 8.0, VARIATION_GAIN = 1.0 / 4.0, VARIATIONS = 4.0;
} // namespace

void ReplyWindow::connection_opened() {
    *this = ReplyWindow{};
}

void ReplyWindow::reply_came(double delay_seconds) {
    if (!learnt_) {
        learnt_ = true;
        smoothed_ = delay_seconds;
        variation_ = delay_seconds / 2.0;
        return;
    }
    variation_ = (1.0 - VARIATION_GAIN) * variation_ +
                 VARIATION_GAIN * std::fabs(smoothed_ - delay_seconds);
    smoothed_ = (1.0 - GAIN) * smoothed_ + GAIN * delay_seconds;
}

// Once delays are learnt a reply that does not come is a lost one, and the link's failure
// count must see it as soon as ever: only a far side slower than the first guess is waited
// longer for.
void ReplyWindow::attempt_timed_out() {
    if (!learnt_) backoff_ = std::min(backoff_ * 2.0, MOST_SECONDS / FIRST_SECONDS);
}

double ReplyWindow::seconds(double kernel_round_trip) const {
    const double least = LEAST_SECONDS + kernel_round_trip;
    const double wanted =
        learnt_ ? smoothed_ + VARIATIONS * variation_ : FIRST_SECONDS * backoff_;
    return std::min(std::max(wanted, least), MOST_SECONDS);
}

} // namespace telvyra
