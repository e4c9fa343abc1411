// The event source: the receiver as each poll cycle left it, compared with the cycle before, told
// to a sink as events. It owns the transmission in progress and the DTMF group being heard.
#pragma once
#include <optional>
#include <string>

#include "events/event.h"
#include "events/event_sink.h"

namespace telvyra {

class EventSource {
  public:
    // A group of DTMF digits ends with a pause longer than this, as on the screen's DTMF line.
    static constexpr double DTMF_PAUSE_SECONDS = 2.0;
    // The most DTMF characters a group and a transmission keep: a whole DTMF line, and then a
    // bound on what a transmission that lasts for hours can hold.
    static constexpr std::size_t DTMF_GROUP_MAX = 69;
    static constexpr std::size_t DTMF_TRANSMISSION_MAX = 4096;

    explicit EventSource(EventSink& sink) : sink_(sink) {}

    // After each poll cycle that the link carried through.
    void cycle(const ReceiverSnapshot& receiver, const Moment& at);
    // The link failed: a transmission in progress ends as of the last cycle that saw it.
    void link_lost(const Moment& at);
    // The program ends: a transmission in progress ends now.
    void program_ended(const Moment& at);

  private:
    void tell(Event event);
    void begin(const ReceiverSnapshot& receiver, const Moment& at);
    void follow(const ReceiverSnapshot& receiver);
    void end(EndReason reason, const Moment& at, const Moment& until);
    void hear(const std::string& digits, const Moment& at);
    void end_dtmf_group(const Moment& at);

    EventSink& sink_;
    bool link_up_ = false;
    ReceiverSnapshot last_;
    Moment last_cycle_;
    std::optional<Transmission> open_;
    std::string group_;
    double last_digit_seconds_ = 0.0;
};

} // namespace telvyra
