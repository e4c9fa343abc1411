// The outbox of events kept while disconnected.
#include "mqtt/mqtt_outbox.h"

namespace telvyra {

void MqttOutbox::keep(MqttMessage message) {
    // With 1000 kept, the next message pushes out the oldest, so the size never passes CAPACITY.
    if (kept_.size() == CAPACITY) {
        kept_.pop_front();
        ++dropped_;
    }
    kept_.push_back(std::move(message));
}

std::deque<MqttMessage> MqttOutbox::take_all() {
    std::deque<MqttMessage> all;
    // The swap hands over the messages uncopied and leaves kept_ empty.
    all.swap(kept_);
    return all;
}

unsigned long MqttOutbox::take_dropped() {
    const unsigned long dropped = dropped_;
    dropped_ = 0;
    return dropped;
}

} // namespace telvyra
