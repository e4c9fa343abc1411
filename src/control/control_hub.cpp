// The control hub's clients and its queue of waiting commands.
#include "control/control_hub.h"

namespace telvyra {

// Ids count up from 1 and are not given out again, so a command left waiting by a departed client
// cannot have its answer delivered to a later one. The hub keeps a bare pointer: the client must
// be detached before it is destroyed.
ClientId ControlHub::attach(ControlClient& client, std::string origin) {
    const ClientId id = next_id_++;
    clients_.emplace(id, Attached{&client, std::move(origin)});
    return id;
}

// A second detach finds nothing and returns. The client's commands stay in waiting_, and answer()
// copes with their missing client.
void ControlHub::detach(ClientId client) {
    const auto found = clients_.find(client);
    if (found == clients_.end()) return;
    if (found->second.subscribed) events_.unsubscribe(*found->second.client);
    clients_.erase(found);
}

// The client may detach itself inside on_answer, so found must not be used after that call.
void ControlHub::answer_now(ClientId client, const ControlAnswer& answer) {
    const auto found = clients_.find(client);
    if (found == clients_.end()) return;
    found->second.client->on_answer(answer, answer_line(answer));
}

void ControlHub::request(ClientId client, std::string_view line) {
    const auto found = clients_.find(client);
    if (found == clients_.end()) return;
    ParsedRequest parsed = parse_request(line);
    if (parsed.error != ControlError::none) {
        answer_now(client, {std::move(parsed.id), parsed.error, std::move(parsed.message)});
        return;
    }
    submit(client, std::move(parsed.id), parsed.command);
}

// The client's count rises together with the queue. A busy answer leaves both alone, since no
// answer() will follow to lower the count.
void ControlHub::submit(ClientId client, Json id, const ControlCommand& command) {
    const auto found = clients_.find(client);
    if (found == clients_.end()) return;
    // The limit is shared by all clients: with 32 commands waiting, the next one is answered busy
    // whoever sends it.
    if (waiting_.size() >= WAITING_MAX) {
        answer_now(client, {std::move(id), ControlError::busy, "too many commands are waiting"});
        return;
    }
    ++found->second.waiting;
    waiting_.push_back({client, std::move(id), command});
}

void ControlHub::line_too_long(ClientId client) {
    answer_now(client,
               {nullptr, ControlError::bad_request, "a request line is at most 65536 bytes"});
}

std::size_t ControlHub::waiting_for(ClientId client) const {
    const auto found = clients_.find(client);
    return found == clients_.end() ? 0 : found->second.waiting;
}

bool ControlHub::subscribed(ClientId client) const {
    const auto found = clients_.find(client);
    return found != clients_.end() && found->second.subscribed;
}

// Call it only when has_waiting() is true, as front() on an empty deque is undefined. The client's
// count stays up until answer(), so a command being carried out still counts as waiting.
WaitingCommand ControlHub::take() {
    WaitingCommand command = std::move(waiting_.front());
    waiting_.pop_front();
    return command;
}

// Call it once for each command taken: without it the client's count never returns to zero, and a
// second call would lower it too far.
void ControlHub::answer(const WaitingCommand& command, ControlAnswer answer, const Moment& at) {
    answer.id = command.id;
    const auto found = clients_.find(command.client);
    const CommandName name = command.command.name;
    // These two change nothing in the receiver, so they are answered without a command event.
    if (name != CommandName::get && name != CommandName::subscribe) {
        Json fields = {
            {"client", found != clients_.end() ? Json(found->second.origin) : Json(nullptr)},
            {"cmd", name_of(name)},
            {"arguments", arguments_of(command.command)},
            {"ok", answer.error == ControlError::none},
        };
        if (answer.error != ControlError::none) {
            fields["error"] = name_of(answer.error);
            fields["message"] = answer.message;
        }
        events_.publish("command", std::move(fields), at);
    }
    // The event may have dropped the client.
    const auto still = clients_.find(command.client);
    if (still == clients_.end()) return;
    // Lowered before on_answer, because the client may ask waiting_for() there to decide whether
    // it is finished.
    --still->second.waiting;
    // A subscription's answer comes before its first event, and the client knows it is one.
    const bool subscribing = name == CommandName::subscribe && !still->second.subscribed &&
                             answer.error == ControlError::none;
    // Set before on_answer too, so that a client asking subscribed() there already counts as a
    // listener and stays open.
    if (subscribing) still->second.subscribed = true;
    ControlClient& client = *still->second.client;
    client.on_answer(answer, answer_line(answer));
    // on_answer may have detached the client, and the reference may then be stale, so the id is
    // looked up again before it is used.
    if (subscribing && clients_.count(command.client) != 0) events_.subscribe(client);
}

void ControlHub::subscribe(ClientId client) {
    const auto found = clients_.find(client);
    if (found == clients_.end() || found->second.subscribed) return;
    found->second.subscribed = true;
    events_.subscribe(*found->second.client);
}

} // namespace telvyra
