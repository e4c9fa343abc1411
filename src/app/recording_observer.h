// The link's observer while a record is kept: every report goes on to the observer of the waiting
// passes (the spinner, the clock, the key capture) as before, and each frame, time-out and
// failure goes to the record as well.
#pragma once
#include "events/event_sink.h"
#include "link/link_observer.h"

namespace telvyra {

class RecordingObserver final : public LinkObserver {
  public:
    RecordingObserver(LinkObserver& waiting, EventSink& record)
        : waiting_(waiting), record_(record) {}

    void waiting_pass() override { waiting_.waiting_pass(); }
    void frame_sent(std::span<const uint8_t> frame) override;
    void reply_received(std::span<const uint8_t> reply) override;
    void attempt_timed_out() override;
    void link_failed() override;
    void line_opened() override;
    void line_closed(const char* reason) override;

  private:
    LinkObserver& waiting_;
    EventSink& record_;
};

} // namespace telvyra
