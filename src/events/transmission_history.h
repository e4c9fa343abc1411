// The transmissions heard, newest first, as the views show them: the last 1,000, those of an
// earlier run's activity log included. It is a sink of the event stream, so a transmission is
// here from its first cycle on and complete once it has ended.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "events/event_sink.h"

namespace telvyra {

struct HeardTransmission {
    Transmission transmission;
    bool on_air = false; // begun, not ended yet: its duration is still growing
};

class TransmissionHistory final : public EventSink {
  public:
    static constexpr std::size_t CAPACITY = 1000;

    void on_event(const Event& event) override;
    std::string take_problem() override { return {}; }

    // Transmissions of an earlier run, oldest first, as heard before everything since.
    void add_earlier(const std::vector<Transmission>& earlier);

    std::size_t size() const { return count_; }
    // 0 is the newest.
    const HeardTransmission& newest(std::size_t index) const;
    // Counts every change, so a view can tell whether it has anything new to draw.
    uint64_t changes() const { return changes_; }

  private:
    void push(const Transmission& transmission, bool on_air);

    std::vector<HeardTransmission> ring_ = std::vector<HeardTransmission>(CAPACITY);
    std::size_t next_ = 0; // where the next one goes
    std::size_t count_ = 0;
    uint64_t changes_ = 0;
};

} // namespace telvyra
