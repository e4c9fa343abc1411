// The far side's learnt lateness (the rules of RFC 6298, on how late replies arrive).
#include "line/far_side_lag.h"

#include <algorithm>
#include <cmath>

namespace telvyra {

namespace {
constexpr double GAIN = 1.0 / 8.0, VARIATION_GAIN = 1.0 / 4.0, VARIATIONS = 4.0;
} // namespace

void FarSideLag::sample(double late_seconds) {
    // So late that a rest could not cover it: not what the far side gathers but a slow route,
    // whose data is waited for.
    if (late_seconds > MOST_SECONDS) return;
    const double late = std::max(late_seconds, 0.0);
    if (!learnt_) {
        learnt_ = true;
        smoothed_ = late;
        variation_ = late / 2.0;
        return;
    }
    variation_ = (1.0 - VARIATION_GAIN) * variation_ + VARIATION_GAIN * std::fabs(smoothed_ - late);
    smoothed_ = (1.0 - GAIN) * smoothed_ + GAIN * late;
}

double FarSideLag::seconds() const {
    return learnt_ ? std::min(smoothed_ + VARIATIONS * variation_, MOST_SECONDS) : 0.0;
}

} // namespace telvyra
