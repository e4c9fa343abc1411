// The ring of the last transmissions heard.
#include "events/transmission_history.h"

namespace telvyra {

void TransmissionHistory::push(const Transmission& transmission, bool on_air) {
    ring_[next_] = {transmission, on_air};
    next_ = (next_ + 1) % CAPACITY;
    if (count_ < CAPACITY) ++count_;
    ++changes_;
}

const HeardTransmission& TransmissionHistory::newest(std::size_t index) const {
    return ring_[(next_ + CAPACITY - 1 - index % CAPACITY) % CAPACITY];
}

void TransmissionHistory::on_event(const Event& event) {
    if (event.kind == EventKind::transmission_began) {
        push(*event.transmission, true);
        return;
    }
    if (event.kind != EventKind::transmission_ended) return;
    // The one that ends is the one on the air, the newest; one begun before the history was
    // listening comes in as it ends.
    if (count_ > 0 && newest(0).on_air) {
        HeardTransmission& open = ring_[(next_ + CAPACITY - 1) % CAPACITY];
        open = {*event.transmission, false};
        ++changes_;
        return;
    }
    push(*event.transmission, false);
}

void TransmissionHistory::add_earlier(const std::vector<Transmission>& earlier) {
    // Those heard since stay the newest: they go in again behind the earlier ones.
    std::vector<HeardTransmission> since;
    for (std::size_t i = count_; i > 0; --i)
        since.push_back(newest(i - 1));
    next_ = 0;
    count_ = 0;
    const std::size_t room = CAPACITY > since.size() ? CAPACITY - since.size() : 0;
    const std::size_t skip = earlier.size() > room ? earlier.size() - room : 0;
    for (std::size_t i = skip; i < earlier.size(); ++i)
        push(earlier[i], false);
    for (const HeardTransmission& heard : since)
        push(heard.transmission, heard.on_air);
}

} // namespace telvyra
