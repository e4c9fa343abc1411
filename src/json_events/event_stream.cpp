// The event stream's listeners and its throttled state.
#include "json_events/event_stream.h"

#include <algorithm>

namespace telvyra {

// Hands JSON objects to the subscribed listeners and limits how often the receiver's state goes
// out. Events, digits and published objects pass straight to tell, which renders a line once for
// all listeners. cycle compares the state with the last one written and either writes it or holds
// it for a later cycle or flush. The last written object and line are kept for listeners that
// subscribe later.
void EventStream::subscribe(EventListener& listener) {
    if (std::find(listeners_.begin(), listeners_.end(), &listener) != listeners_.end()) return;
    listeners_.push_back(&listener);
    if (state_object_) listener.on_event_line({"state", *state_object_, state_line_});
}

void EventStream::unsubscribe(EventListener& listener) {
    const auto found = std::find(listeners_.begin(), listeners_.end(), &listener);
    if (found == listeners_.end()) return;
    if (telling_ > 0)
        *found = nullptr;
    else
        listeners_.erase(found);
}

void EventStream::tell(std::string_view event, const Json& object) {
    if (listeners_.empty()) return;
    tell(event, object, json_line(object));
}

void EventStream::tell(std::string_view event, const Json& object, const std::string& line) {
    ++telling_;
    // Indexed: a listener may subscribe another (appended) or unsubscribe (emptied).
    for (std::size_t i = 0; i < listeners_.size(); ++i)
        if (listeners_[i] != nullptr) listeners_[i]->on_event_line({event, object, line});
    // A listener may cause another tell from within its call, so telling_ counts the depth;
    // erasing before the outermost loop ends would shift slots it has yet to visit.
    if (--telling_ == 0) std::erase(listeners_, nullptr);
}

void EventStream::on_event(const Event& event) {
    // What the receiver last showed goes out before it is lost.
    if (event.kind == EventKind::link_lost) flush();
    const std::optional<Json> object = run_event_object(event);
    if (!object) return;
    tell((*object)["event"].get_ref<const std::string&>(), *object);
}

void EventStream::cycle(const ReceiverState& state, std::string_view digits, const Moment& at) {
    for (const char digit : digits)
        tell("dtmf", dtmf_object(digit, at.local));
    state_ = state;
    // A change undone within the interval leaves nothing to write: volume 5, 6 and 5 again drops
    // the held 6.
    if (written_ && *written_ == state) {
        state_held_ = false;
        return;
    }
    state_time_ = at.local;
    if (written_ && at.seconds - state_written_at_ < STATE_INTERVAL_SECONDS) {
        state_held_ = true;
        return;
    }
    state_written_at_ = at.seconds;
    write_state(at.local);
}

void EventStream::flush() {
    if (state_held_) write_state(state_time_);
}

void EventStream::write_state(const LocalTime& time) {
    state_held_ = false;
    written_ = state_;
    state_object_ = event_object("state", time, {{"state", state_object(*state_)}});
    state_line_ = json_line(*state_object_);
    tell("state", *state_object_, state_line_);
}

void EventStream::publish(std::string_view event, Json fields, const Moment& at) {
    tell(event, event_object(event, at.local, std::move(fields)));
}

} // namespace telvyra
