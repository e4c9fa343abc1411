// The growing pause between connections to the broker.
#include "mqtt/reconnect_pause.h"

#include <algorithm>

namespace telvyra {

double ReconnectPause::after_failure(double now) {
    if (connection_held(now)) next_ = FIRST_SECONDS;
    connected_at_ = -1.0;
    const double pause = next_;
    next_ = std::min(next_ * 2.0, LONGEST_SECONDS);
    return pause;
}

} // namespace telvyra
