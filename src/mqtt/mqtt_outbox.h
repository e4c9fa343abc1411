// The events of QoS 1 made while the broker cannot take them, kept for the next connection: up
// to a bound, the oldest dropped first and counted, so a long outage costs memory once.
#pragma once
#include <cstddef>
#include <deque>

#include "mqtt/mqtt_message.h"

namespace telvyra {

class MqttOutbox {
  public:
    static constexpr std::size_t CAPACITY = 1000;

    void keep(MqttMessage message);
    // Everything kept, oldest first, and the outbox empty again.
    std::deque<MqttMessage> take_all();
    std::size_t size() const { return kept_.size(); }
    // How many were dropped since the last call, and the count started again.
    unsigned long take_dropped();

  private:
    std::deque<MqttMessage> kept_;
    unsigned long dropped_ = 0;
};

} // namespace telvyra
