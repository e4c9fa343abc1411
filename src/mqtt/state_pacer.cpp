// Pacing the retained state.
#include "mqtt/state_pacer.h"

namespace telvyra {

std::optional<std::string> StatePacer::offer(std::string payload, double now) {
    latest_ = std::move(payload);
    // Compared with the last published payload, not the last offered: with A published and B held,
    // offering A again clears the hold and nothing goes out.
    held_ = latest_ != published_;
    return take_due(now);
}

std::optional<std::string> StatePacer::take_due(double now) {
    // With last_at_ at 10.0, a change offered at 10.1 waits until 10.25.
    if (!held_ || now - last_at_ < INTERVAL_SECONDS) return std::nullopt;
    published(now);
    return latest_;
}

double StatePacer::due_in(double now) const {
    if (!held_) return -1.0;
    const double due = last_at_ + INTERVAL_SECONDS - now;
    return due > 0.0 ? due : 0.0;
}

void StatePacer::published(double now) {
    published_ = latest_;
    held_ = false;
    last_at_ = now;
}

} // namespace telvyra
