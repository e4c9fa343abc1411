// The control hub: where every front end (the control socket, the MQTT client) hands in its
// clients' requests, and where the app's command executor takes them, one at a time between
// poll cycles, and gives back their answers.
//
// How a front end plugs in:
//  - attach(client, origin) for each client it serves; detach(id) when the client goes (its
//    commands still waiting are carried out, their answers dropped, its subscription ends).
//  - request(id, line) for each request line (control/control_request.h reads it): a line
//    that is not a request, or that finds WAITING_MAX commands waiting, is answered at once;
//    otherwise the command waits for the executor. A front end whose requests come in another
//    shape (a topic per command) builds the ControlCommand itself and hands it to submit().
//  - The answer comes later through client.on_answer, once the receiver acknowledged or
//    refused, or the link failed; a "subscribe" makes the client a listener of the event stream
//    (json_events/event_stream.h), whose objects then follow through client.on_event_line.
#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>

#include "control/control_answer.h"
#include "control/control_request.h"
#include "json_events/event_stream.h"

namespace telvyra {

class ControlClient : public EventListener {
  public:
    // Never waits; it may detach the client.
    virtual void on_answer(const ControlAnswer& answer, std::string_view line) = 0;
};

using ClientId = uint64_t;

// One command waiting for the executor, with whom it came from.
struct WaitingCommand {
    ClientId client = 0;
    Json id;
    ControlCommand command;
};

class ControlHub {
  public:
    static constexpr std::size_t WAITING_MAX = 32;

    explicit ControlHub(EventStream& events) : events_(events) {}
    ControlHub(const ControlHub&) = delete;
    ControlHub& operator=(const ControlHub&) = delete;

    // origin names the client in the command events ("socket 3", "mqtt").
    ClientId attach(ControlClient& client, std::string origin);
    void detach(ClientId client);

    void request(ClientId client, std::string_view line);
    // A command read elsewhere, with the id its answer carries; busy at once when WAITING_MAX
    // commands wait.
    void submit(ClientId client, Json id, const ControlCommand& command);
    // A line over the reader's limit: answered bad_request.
    void line_too_long(ClientId client);
    // The client's commands waiting or being carried out.
    std::size_t waiting_for(ClientId client) const;
    bool subscribed(ClientId client) const;

    // The executor's side.
    bool has_waiting() const { return !waiting_.empty(); }
    WaitingCommand take();
    // To the client that asked (when it is still there), and a command event for those that
    // change something; a subscribe that is ok makes the client a listener after its answer.
    void answer(const WaitingCommand& command, ControlAnswer answer, const Moment& at);
    // A front end's client made a listener without a request.
    void subscribe(ClientId client);

    EventStream& events() { return events_; }

  private:
    struct Attached {
        ControlClient* client;
        std::string origin;
        std::size_t waiting = 0;
        bool subscribed = false;
    };
    void answer_now(ClientId client, const ControlAnswer& answer);

    EventStream& events_;
    std::map<ClientId, Attached> clients_;
    ClientId next_id_ = 1;
    std::deque<WaitingCommand> waiting_;
};

} // namespace telvyra
