// The program's connection to an MQTT broker (MQTT 3.1.1, clean session), served by the one
// poll loop: its socket registers there and the client library's reading, writing and
// housekeeping run from the loop's call-backs, never from a thread. Connecting never waits:
// the host is looked up asynchronously and the connection made without blocking; while the
// broker is away the program goes on, the reason is told once, and it connects again after a
// growing pause. The will says "offline" on PREFIX/status, "online" follows each connection.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "events/troubles.h"
#include "mqtt/mqtt_message.h"
#include "mqtt/mqtt_outbox.h"
#include "mqtt/mqtt_settings.h"
#include "mqtt/reconnect_pause.h"
#include "mqtt/state_pacer.h"
#include "host/line_output.h"
#include "host/poll_client.h"

namespace telvyra {

enum class MqttLinkState { idle, waiting, resolving, connecting, connected, closed };

class MqttConnection final : public PollClient {
  public:
    using MessageHandler = std::function<void(const MqttMessage&)>;

    // told_on: where each new trouble is also written (standard error without a screen); may be
    // null. Once started it waits in the loop.
    MqttConnection(MqttSettings settings, Troubles& troubles, LineOutput* told_on,
                   PollClients& loop);
    ~MqttConnection() override;
    MqttConnection(const MqttConnection&) = delete;
    MqttConnection& operator=(const MqttConnection&) = delete;

    // Registers with the poll loop and begins the first connection.
    void start();
    // Each message on PREFIX/set (never called with read_only).
    void on_command(MessageHandler handler) { on_command_ = std::move(handler); }
    // An event of QoS 1: sent now, or kept for the next connection.
    void publish_event(const std::string& name, std::string payload);
    // The retained state: paced, and sent again on every connection.
    void publish_state(std::string payload);
    // An answer on PREFIX/result; lost while disconnected, as its asker's connection is.
    void publish_result(std::string payload);
    // A retained message of its own (the discovery configurations), QoS 1, sent on every
    // connection.
    void publish_retained(std::string topic, std::string payload);
    // For a run that only publishes and ends (--mqtt-forget), outside the poll loop: waits at
    // most seconds for a connection and the broker's acknowledgement of everything sent;
    // whether it came.
    bool drain(double seconds);
    // The clean end: "offline" on PREFIX/status, then the disconnection, waiting a moment at most.
    void close();

    const MqttTopics& topics() const { return topics_; }

    int poll_descriptor() const override;
    Readiness poll_wanted() const override;
    void poll_ready(Readiness reported) override;
    double poll_due_in() const override;

  private:
    struct Library; // the client library's object and the TLS context, kept out of this header
    friend struct Library;

    void begin_attempt();
    void connect_to(const std::string& numeric_host, double now);
    // Connects to the host's next address not tried yet; false when none is left.
    bool connect_to_next(double now);
    void failed(const std::string& reason, double now);
    void went_up(double now);
    void tell(const std::string& reason);
    void publish_now(const MqttMessage& message);
    void after_library_call(double now);
    void publish_paced_state(double now);

    MqttSettings settings_;
    MqttTopics topics_;
    Troubles& troubles_;
    LineOutput* told_on_;
    std::unique_ptr<Library> library_;
    MessageHandler on_command_;
    MqttOutbox outbox_;
    StatePacer state_pacer_;
    ReconnectPause pause_;
    std::vector<MqttMessage> retained_; // sent on every connection
    MqttLinkState state_ = MqttLinkState::idle;
    double next_attempt_ = 0.0, connect_deadline_ = 0.0, next_misc_ = 0.0, next_lookup_ = 0.0;
    std::string told_;
    bool outage_told_ = false; // the outage under way has been told
    PollClients& loop_;
    bool registered_ = false;
};

} // namespace telvyra
