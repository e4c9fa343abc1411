// The event source: the receiver as each poll cycle left it, compared with the cycle before, told
// to a sink as events. It owns the transmission in progress, the frequency the records believe
// and the DTMF group being heard.
#pragma once
#include <optional>
#include <string>

#include "events/agreed_value.h"
#include "events/event.h"
#include "events/event_sink.h"
#include "labels/label_table.h"

namespace telvyra {

class EventSource {
  public:
    // A group of DTMF digits ends with a pause longer than this, as on the screen's DTMF line.
    static constexpr double DTMF_PAUSE_SECONDS = 2.0;
    // The most DTMF characters a group and a transmission keep: a whole DTMF line, and then a
    // bound on what a transmission that lasts for hours can hold.
    static constexpr std::size_t DTMF_GROUP_MAX = 69;
    static constexpr std::size_t DTMF_TRANSMISSION_MAX = 4096;

    // labels: what names each transmission (it may change between calls), or none.
    explicit EventSource(EventSink& sink, const LabelTable* labels = nullptr)
        : sink_(sink), labels_(labels) {}

    // After each poll cycle that the link carried through.
    void cycle(const ReceiverSnapshot& receiver, const Moment& at);
    // The link failed: a transmission in progress ends as of the last cycle that saw it.
    void link_lost(const Moment& at);
    // The program ends: a transmission in progress ends now.
    void program_ended(const Moment& at);

    // The transmission that has begun and not yet ended; none between transmissions.
    const Transmission* in_progress() const { return open_ && told_ ? &*open_ : nullptr; }

  private:
    // A value of a decoder other than the transmission's, read in the cycle `since`.
    struct Change {
        std::string value;
        Moment since;
    };
    static constexpr int DECODERS = 3; // the CTCSS tone, the DCS code, the LTR ID

    void tell(Event event);
    void open(const ReceiverSnapshot& receiver, const Moment& at);
    void tell_began(const Moment& at);
    void follow(const ReceiverSnapshot& receiver, const Moment& at);
    std::optional<Moment> talker_changed(const ReceiverSnapshot& receiver, const Moment& at);
    void end(EndReason reason, const Moment& at, const Moment& until);
    LabelMatch labelled(const Transmission& t) const;
    void hear(const std::string& digits, const Moment& at);
    void end_dtmf_group(const Moment& at);

    EventSink& sink_;
    const LabelTable* labels_;
    bool link_up_ = false;
    AgreedValue<uint32_t> frequency_;
    Moment doubt_since_; // the cycle that first read the frequency in doubt
    ReceiverSnapshot last_; // with the frequency believed
    Moment last_cycle_;
    std::optional<Transmission> open_;
    bool told_ = false; // its beginning was told: it waits while its frequency is in doubt
    std::optional<Change> changes_[DECODERS];
    std::string group_;
    double last_digit_seconds_ = 0.0;
};

} // namespace telvyra
