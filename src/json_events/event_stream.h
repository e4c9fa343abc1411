// The event stream: the run's events and the receiver's state as JSON objects, handed to every
// listener (the --events file, each subscribed control client, the MQTT client). It is one of the
// event sinks, so the event source tells it of transmissions and the link; the app hands it the
// state and the digits of each poll cycle, and the control hub the commands it carried out.
//
// A second front end plugs in as a listener: subscribe(listener) and each object follows in
// on_event_line, the newest state first, until unsubscribe(listener).
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "events/event_sink.h"
#include "json_events/event_json.h"
#include "json_events/receiver_state.h"

namespace telvyra {

// One object of the stream, as an object and as its line (line end included).
struct EventLine {
    std::string_view event; // "state", "dtmf", ...
    const Json& object;
    std::string_view line;
};

class EventListener {
  public:
    virtual ~EventListener() = default;
    // Never waits. It may unsubscribe itself or any other listener.
    virtual void on_event_line(const EventLine& line) = 0;
};

class EventStream final : public EventSink {
  public:
    // The state is written at most this often; a change in between waits and is coalesced.
    static constexpr double STATE_INTERVAL_SECONDS = 0.25;

    // The newest state, when there is one, goes to the new listener at once.
    void subscribe(EventListener& listener);
    void unsubscribe(EventListener& listener);

    // Transmissions, DTMF overruns, the receiver found and lost.
    void on_event(const Event& event) override;
    // After each poll cycle: the digits it read, one event each, then the state when it changed.
    void cycle(const ReceiverState& state, std::string_view digits, const Moment& at);
    // Any other object of the stream (a client's command): fields follow "v", "event", "time".
    void publish(std::string_view event, Json fields, const Moment& at);

    // The state as last known; none before the first cycle.
    const std::optional<ReceiverState>& state() const { return state_; }
    // A state held back by the interval goes out now (the link lost, the program ending).
    void flush() override;
    std::string take_problem() override { return {}; }

  private:
    void tell(std::string_view event, const Json& object);
    void tell(std::string_view event, const Json& object, const std::string& line);
    void write_state(const LocalTime& time);

    std::vector<EventListener*> listeners_; // a slot emptied while telling is dropped after
    int telling_ = 0;
    std::optional<ReceiverState> state_;
    std::optional<ReceiverState> written_;
    bool state_held_ = false;
    double state_written_at_ = 0.0;
    LocalTime state_time_;
    std::string state_line_; // the newest state's line, for a new listener
    std::optional<Json> state_object_;
};

} // namespace telvyra
