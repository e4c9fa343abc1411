// The broker connection over libmosquitto, driven from the poll loop; TLS through an OpenSSL
// context of its own, which checks the broker's certificate against the host named in the URL
// (the library is handed the address the asynchronous lookup found, so it never resolves a
// name itself and never blocks).
#include "mqtt/mqtt_connection.h"

#include <mosquitto.h>
#include <netdb.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <cstring>

#include "host/clock.h"
#include "line/name_lookup.h"

namespace telvyra {

namespace {

// By MQTT's rule a broker that hears nothing for one and a half times this, 45 s, takes the client
// for gone and publishes its will.
constexpr int KEEPALIVE_SECONDS = 30;
// A broker that takes the connection but does not acknowledge the login.
constexpr double CONNECT_ANSWER_SECONDS = 10.0;
// While a name is looked up the lookup is asked after this often.
constexpr double LOOKUP_POLL_SECONDS = 0.02;
// The library's housekeeping (keep-alive, retries) is due about once a second.
constexpr double MISC_SECONDS = 1.0;
// Messages read at most in one call, so a flood of commands cannot hold a pass up.
constexpr int PACKETS_PER_READ = 16;
// Also the limit for reading in close(), where the input is to be emptied quickly.
constexpr int PACKETS_PER_WRITE = 64;
// The longest close() waits for the outstanding acknowledgements.
constexpr double CLOSE_WAIT_SECONDS = 1.0;
constexpr const char* ONLINE = "online";
constexpr const char* OFFLINE = "offline";

// The static makes the library's set-up run once, at the first connection made, however many
// follow.
int library_initialised() {
    static const int result = mosquitto_lib_init();
    return result;
}

// AI_NUMERICHOST keeps getaddrinfo from asking a name server, so this cannot block.
bool numeric_ip(const std::string& host) {
    addrinfo hints{};
    hints.ai_flags = AI_NUMERICHOST;
    addrinfo* found = nullptr;
    const bool numeric = getaddrinfo(host.c_str(), nullptr, &hints, &found) == 0;
    if (found != nullptr) freeaddrinfo(found);
    return numeric;
}

} // namespace

// The connect, disconnect and publish call-backs run inside a library call and leave just notes
// here. Ending the client from within one would pull it away under the library, so
// after_library_call does that work later.
struct MqttConnection::Library {
    mosquitto* client = nullptr;
    SSL_CTX* tls = nullptr;
    NameLookup lookup;
    // The addresses of the host not tried yet in this attempt (a name may have several: ::1
    // and 127.0.0.1 for localhost); they belong to the lookup.
    const addrinfo* untried = nullptr;
    // What the call-backs found, acted on once the library's call has returned.
    std::string failure;
    // connect_to clears both for a new client, so that nothing left from the last one is taken for
    // its result.
    bool failure_pending = false, up_pending = false;
    std::string certificate_problem;
    int unacknowledged = 0;
    // The events sent but not yet acknowledged, oldest first: a connection that ends under
    // them hands them back to the outbox.
    std::deque<std::pair<int, MqttMessage>> events_in_flight;

    // The client goes before the TLS context its connection was made from.
    ~Library() {
        end_client();
        if (tls != nullptr) SSL_CTX_free(tls);
    }
    // May be called again without harm, as the pointer is null afterwards; poll_descriptor and
    // poll_wanted rely on that null.
    void end_client() {
        if (client != nullptr) mosquitto_destroy(client);
        client = nullptr;
    }
    // The first reason stands. A refused login is followed by a disconnection, whose duller reason
    // must not replace the broker's own.
    void fail(std::string reason) {
        if (failure_pending) return;
        failure = std::move(reason);
        failure_pending = true;
    }
    // The certificate comes first, since the library's code for a failed handshake does not say
    // what was wrong with it. After that a system error gives its own text, such as "Connection
    // refused", and an errno of 0 gives "connection lost".
    std::string reason_of(int rc, int error) const {
        if (!certificate_problem.empty()) return "certificate refused: " + certificate_problem;
        if (rc == MOSQ_ERR_ERRNO) return error != 0 ? std::strerror(error) : "connection lost";
        if (rc == MOSQ_ERR_SUCCESS || rc == MOSQ_ERR_CONN_LOST) return "connection lost";
        return mosquitto_strerror(rc);
    }
};

namespace {

MqttConnection* owner_of(void* user) {
    return static_cast<MqttConnection*>(user);
}

// OpenSSL calls this while it checks the broker's certificate chain. The verdict is passed on
// unchanged: returning 1 for a refused certificate would accept it. The way to the text leads from
// the store through the SSL object to its context's app data, and the first problem found is kept.
int note_certificate(int ok, X509_STORE_CTX* store) {
    if (ok == 0) {
        auto* ssl = static_cast<SSL*>(
            X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx()));
        auto* problem = static_cast<std::string*>(SSL_CTX_get_app_data(SSL_get_SSL_CTX(ssl)));
        if (problem != nullptr && problem->empty())
            *problem = X509_verify_cert_error_string(X509_STORE_CTX_get_error(store));
    }
    return ok;
}

} // namespace

// Prepares the library but neither registers with the loop nor connects; start() does both.
MqttConnection::MqttConnection(MqttSettings settings, Troubles& troubles, LineOutput* told_on,
                               PollClients& loop)
    : settings_(std::move(settings)), topics_(settings_.address.prefix), troubles_(troubles),
      told_on_(told_on), library_(std::make_unique<Library>()), loop_(loop) {
    library_initialised();
}

// The loop must not call an object that is gone. close() clears registered_, so a closed
// connection is not removed twice.
MqttConnection::~MqttConnection() {
    if (registered_) loop_.remove(*this);
}

// The TLS context is made once and serves all later attempts, while the client is made anew for
// each address.
void MqttConnection::start() {
    if (!registered_) loop_.add(*this);
    registered_ = true;
    if (settings_.address.tls && library_->tls == nullptr) {
        SSL_CTX* tls = SSL_CTX_new(TLS_client_method());
        SSL_CTX_set_min_proto_version(tls, TLS1_2_VERSION);
        SSL_CTX_set_verify(tls, SSL_VERIFY_PEER, note_certificate);
        // The text lives in the Library object, which also frees the context, so the pointer holds
        // as long as the context does.
        SSL_CTX_set_app_data(tls, &library_->certificate_problem);
        const bool loaded =
            settings_.ca_file.empty()
                ? SSL_CTX_set_default_verify_paths(tls) == 1
                : SSL_CTX_load_verify_locations(tls, settings_.ca_file.c_str(), nullptr) == 1;
        // A failed load is told but does not stop the attempts. SSL_VERIFY_PEER stays on, so a
        // certificate that cannot be traced to an authority is still refused.
        if (!loaded)
            tell(settings_.ca_file.empty() ? "the system's certificate authorities cannot be read"
                                           : settings_.ca_file + ": not a certificate authority");
        X509_VERIFY_PARAM* check = SSL_CTX_get0_param(tls);
        // A certificate for *.lan fits shack.lan, but one for sh*.lan does not.
        X509_VERIFY_PARAM_set_hostflags(check, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
        const std::string& host = settings_.address.host;
        // An address is compared with the certificate's IP entries and a name with its DNS names,
        // so the right check has to be chosen here.
        if (numeric_ip(host))
            X509_VERIFY_PARAM_set1_ip_asc(check, host.c_str());
        else
            X509_VERIFY_PARAM_set1_host(check, host.c_str(), host.size());
        library_->tls = tls;
    }
    begin_attempt();
}

// The old address list is forgotten before the new lookup starts, because it belongs to the last
// one. The state must be set before poll_ready is called, which picks its branch by it.
void MqttConnection::begin_attempt() {
    state_ = MqttLinkState::resolving;
    library_->untried = nullptr;
    library_->lookup.start(settings_.address.host, settings_.address.port);
    next_lookup_ = monotonic_seconds() + LOOKUP_POLL_SECONDS;
    // A numeric address is found at once: the connection begins now.
    poll_ready(Readiness::none);
}

// Starts a fresh client on one numeric address. The connection is merely begun here; its outcome
// reaches the call-backs during later library calls from poll_ready.
void MqttConnection::connect_to(const std::string& numeric_host, double now) {
    Library& lib = *library_;
    // Set before anything can go wrong: failed() moves on to the host's next address in this state
    // alone.
    state_ = MqttLinkState::connecting;
    lib.end_client();
    lib.failure_pending = lib.up_pending = false;
    lib.certificate_problem.clear();
    lib.unacknowledged = 0;
    // The true asks for a clean session, so the broker keeps no subscription between connections
    // and went_up subscribes each time. The last argument comes back to the call-backs as user.
    mosquitto* client = mosquitto_new(settings_.client_id.c_str(), true, this);
    if (client == nullptr) {
        failed("the client library cannot start", now);
        return;
    }
    lib.client = client;
    mosquitto_int_option(client, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
    // The will travels in the connection request, so it has to be set before connecting. It is
    // retained, and a client that subscribes later still learns that the receiver is offline.
    if (settings_.presence)
        mosquitto_will_set(client, topics_.status.c_str(),
                           static_cast<int>(std::strlen(OFFLINE)), OFFLINE, 1, true);
    if (!settings_.address.user.empty())
        mosquitto_username_pw_set(client, settings_.address.user.c_str(),
                                  settings_.password ? settings_.password->c_str() : nullptr);
    if (lib.tls != nullptr) {
        mosquitto_void_option(client, MOSQ_OPT_SSL_CTX, lib.tls);
        // Keeps the library from putting its own defaults over the settings start() made in the
        // context.
        mosquitto_int_option(client, MOSQ_OPT_SSL_CTX_WITH_DEFAULTS, 0);
    }
    // An accepted login just raises the flag; publishing and subscribing wait for went_up, outside
    // the call-back.
    mosquitto_connect_callback_set(client, [](mosquitto*, void* user, int rc) {
        Library& lib = *owner_of(user)->library_;
        if (rc == 0)
            lib.up_pending = true;
        else
            lib.fail(std::string("the broker refused: ") + mosquitto_connack_string(rc));
    });
    // errno is read at once, before another call can change it.
    mosquitto_disconnect_callback_set(client, [](mosquitto*, void* user, int rc) {
        Library& lib = *owner_of(user)->library_;
        lib.fail(lib.reason_of(rc, errno));
    });
    // For QoS 1 the library calls this when the broker's acknowledgement arrives. The message id
    // finds the event, which then needs no second sending.
    mosquitto_publish_callback_set(client, [](mosquitto*, void* user, int mid) {
        Library& lib = *owner_of(user)->library_;
        if (lib.unacknowledged > 0) --lib.unacknowledged;
        std::erase_if(lib.events_in_flight, [mid](const auto& sent) { return sent.first == mid; });
    });
    mosquitto_message_callback_set(client, [](mosquitto*, void* user,
                                              const mosquitto_message* message) {
        MqttConnection& self = *owner_of(user);
        if (!self.on_command_ || message->topic == nullptr) return;
        MqttMessage received;
        received.topic = message->topic;
        // Copied by length, as an MQTT payload has no closing zero and may contain zero bytes. The
        // library frees its message after the call-back.
        received.payload.assign(static_cast<const char*>(message->payload),
                                static_cast<std::size_t>(std::max(message->payloadlen, 0)));
        received.qos = message->qos;
        received.retain = message->retain;
        self.on_command_(received);
    });
    // Cleared so that reason_of cannot report an error left by an earlier call.
    errno = 0;
    const int rc =
        mosquitto_connect_async(client, numeric_host.c_str(), settings_.address.port,
                                KEEPALIVE_SECONDS);
    if (rc != MOSQ_ERR_SUCCESS) {
        // failed() may already have begun the next address or set the state to waiting, so nothing
        // below may run after it.
        failed(lib.reason_of(rc, errno), now);
        return;
    }
    state_ = MqttLinkState::connecting;
    // One limit for the TCP connection, the TLS handshake and the login's answer together.
    connect_deadline_ = now + CONNECT_ANSWER_SECONDS;
    next_misc_ = now + MISC_SECONDS;
}

// Hands over the next address that can be written as a number. True means that one was tried, not
// that it is up: the attempt may have failed already and the state be waiting.
bool MqttConnection::connect_to_next(double now) {
    Library& lib = *library_;
    while (lib.untried != nullptr) {
        const addrinfo* address = lib.untried;
        // Moved on before connect_to, which can come back here through failed(); otherwise the
        // same address would be tried again and again.
        lib.untried = address->ai_next;
        char numeric[NI_MAXHOST] = "";
        if (getnameinfo(address->ai_addr, address->ai_addrlen, numeric, sizeof numeric, nullptr,
                        0, NI_NUMERICHOST) == 0) {
            connect_to(numeric, now);
            return true;
        }
    }
    return false;
}

void MqttConnection::failed(const std::string& reason, double now) {
    // The host's other addresses first, before the attempt counts as failed.
    if (state_ == MqttLinkState::connecting && library_->untried != nullptr) {
        library_->end_client();
        if (connect_to_next(now)) return;
    }
    // An event whose acknowledgement was lost goes out again, so a subscriber may see it twice, as
    // QoS 1 allows.
    for (auto& [mid, message] : library_->events_in_flight) outbox_.keep(std::move(message));
    library_->events_in_flight.clear();
    library_->end_client();
    library_->failure_pending = library_->up_pending = false;
    // One outage is told once, however its reason changes on the way and however often a
    // connection is taken and dropped again; a connection that lasted ends the outage.
    if (pause_.connection_held(now)) outage_told_ = false;
    // The trouble is set at every failure that gets this far, so it shows the present reason even
    // when the line is not told again.
    troubles_.set(TroubleSource::mqtt, "MQTT: " + reason);
    if (!outage_told_) tell(reason);
    outage_told_ = true;
    state_ = MqttLinkState::waiting;
    next_attempt_ = now + pause_.after_failure(now);
}

// Runs at each accepted login, also after an outage, and brings the broker up to date: presence,
// the latest state, the retained messages, then the events kept meanwhile.
void MqttConnection::went_up(double now) {
    state_ = MqttLinkState::connected;
    pause_.connected(now);
    troubles_.clear(TroubleSource::mqtt);
    if (settings_.presence) publish_now({topics_.status, ONLINE, 1, true});
    // Empty until a first state has been offered. The pacer is told of the sending, so that its
    // spacing counts from now.
    if (!state_pacer_.latest().empty()) {
        publish_now({topics_.state, state_pacer_.latest(), 1, true});
        state_pacer_.published(now);
    }
    // Sent again in the order they were handed in, so of two on one topic the later one stays
    // retained.
    for (const MqttMessage& message : retained_) publish_now(message);
    for (const MqttMessage& message : outbox_.take_all()) publish_now(message);
    if (const unsigned long dropped = outbox_.take_dropped(); dropped > 0)
        tell(std::to_string(dropped) + " events dropped while the broker was away");
    // Needed at each connection because of the clean session. With read_only nothing is
    // subscribed, so no command comes in.
    if (!settings_.read_only)
        mosquitto_subscribe(library_->client, nullptr, topics_.set.c_str(), 1);
}

// told_ holds the last text, so the same text is not written twice in a row; the trouble is set
// either way.
void MqttConnection::tell(const std::string& reason) {
    const std::string text = "MQTT: " + reason;
    troubles_.set(TroubleSource::mqtt, text);
    if (text == told_) return;
    told_ = text;
    if (told_on_ != nullptr) told_on_->append("telvyra: " + text + "\n");
}

// An event the library will not take goes to the outbox. Other messages are not kept here: the
// state and the retained ones are sent again by went_up, a result is not.
void MqttConnection::publish_now(const MqttMessage& message) {
    int mid = 0;
    const int rc = mosquitto_publish(library_->client, &mid, message.topic.c_str(),
                                     static_cast<int>(message.payload.size()),
                                     message.payload.data(), message.qos, message.retain);
    const bool event = message.topic.starts_with(topics_.event_prefix);
    if (rc == MOSQ_ERR_SUCCESS) {
        // Counted down by the publish call-back; drain() and close() wait for it to reach zero.
        if (message.qos > 0) ++library_->unacknowledged;
        if (event) library_->events_in_flight.emplace_back(mid, message);
    } else if (event) {
        outbox_.keep(message);
    }
}

// Events are not retained. Until close() they are kept while there is no connection, even before
// start().
void MqttConnection::publish_event(const std::string& name, std::string payload) {
    MqttMessage message{topics_.event_prefix + name, std::move(payload), 1, false};
    if (state_ == MqttLinkState::connected)
        publish_now(message);
    else if (state_ != MqttLinkState::closed)
        outbox_.keep(std::move(message));
}

// Offered to the pacer even without a connection, because went_up takes the latest state from
// there.
void MqttConnection::publish_state(std::string payload) {
    const double now = monotonic_seconds();
    const std::optional<std::string> due = state_pacer_.offer(std::move(payload), now);
    if (due && state_ == MqttLinkState::connected) publish_now({topics_.state, *due, 1, true});
}

void MqttConnection::publish_paced_state(double now) {
    if (state_ != MqttLinkState::connected) return;
    if (const std::optional<std::string> due = state_pacer_.take_due(now))
        publish_now({topics_.state, *due, 1, true});
}

// Without a connection the answer is dropped, unlike an event.
void MqttConnection::publish_result(std::string payload) {
    if (state_ == MqttLinkState::connected) publish_now({topics_.result, std::move(payload), 1, false});
}

// Remembered whether connected or not, for the connections to come. It is published first, because
// the move below empties message.
void MqttConnection::publish_retained(std::string topic, std::string payload) {
    MqttMessage message{std::move(topic), std::move(payload), 1, true};
    if (state_ == MqttLinkState::connected) publish_now(message);
    retained_.push_back(std::move(message));
}

// The descriptor changes with each client, so it has to be asked for afresh before a poll; -1
// means there is none.
int MqttConnection::poll_descriptor() const {
    if (library_->client == nullptr) return -1;
    return mosquitto_socket(library_->client);
}

// Writable is asked for just while the library has something to send. An idle socket is nearly
// always writable, and poll would return at once each time.
Readiness MqttConnection::poll_wanted() const {
    if (library_->client == nullptr) return Readiness::none;
    return mosquitto_want_write(library_->client) ? Readiness::readable | Readiness::writable
                                                   : Readiness::readable;
}

// Called when the descriptor is ready and also when the time from poll_due_in has run out, then
// with nothing reported. It first moves the state along and then lets the library work.
void MqttConnection::poll_ready(Readiness reported) {
    const double now = monotonic_seconds();
    Library& lib = *library_;
    switch (state_) {
    case MqttLinkState::idle:
    case MqttLinkState::closed:
        return;
    case MqttLinkState::waiting:
        if (now >= next_attempt_) begin_attempt();
        return;
    case MqttLinkState::resolving:
        switch (lib.lookup.poll()) {
        case LookupState::done:
            lib.untried = lib.lookup.addresses();
            // The state is still resolving here, so this failure looks for no further address.
            if (!connect_to_next(now)) failed(settings_.address.host + ": no usable address", now);
            break;
        case LookupState::failed:
            failed(settings_.address.host + ": " + lib.lookup.failure(), now);
            return;
        case LookupState::busy:
        case LookupState::idle:
            next_lookup_ = now + LOOKUP_POLL_SECONDS;
            return;
        }
        break;
    case MqttLinkState::connecting:
    case MqttLinkState::connected:
        break;
    }
    // Reached without a client when the lookup gave no usable address or the connection failed at
    // its start; failed() has then already set the pause.
    if (lib.client == nullptr) return;
    // A failure the library does not report through its call-back (a TLS handshake refused)
    // still ends the attempt.
    const auto check = [&lib](int rc) {
        // If a call-back has noted a reason during the same call, fail keeps that one.
        if (rc != MOSQ_ERR_SUCCESS) lib.fail(lib.reason_of(rc, errno));
    };
    errno = 0;
    // A broken connection is read as well, since it is the read that finds the error and its
    // reason.
    if (has(reported, Readiness::readable) || has(reported, Readiness::broken))
        check(mosquitto_loop_read(lib.client, PACKETS_PER_READ));
    // Asked again, because the read before it may have changed what there is to send.
    if (!lib.failure_pending && has(reported, Readiness::writable) &&
        mosquitto_want_write(lib.client))
        check(mosquitto_loop_write(lib.client, PACKETS_PER_WRITE));
    if (!lib.failure_pending && now >= next_misc_) {
        check(mosquitto_loop_misc(lib.client));
        next_misc_ = now + MISC_SECONDS;
    }
    // The library may have closed its socket though its calls returned success; without this the
    // state would stay connected with nothing to poll.
    if (!lib.failure_pending && mosquitto_socket(lib.client) < 0)
        lib.fail(lib.reason_of(MOSQ_ERR_CONN_LOST, 0));
    after_library_call(now);
}

// Acts on what the call-backs noted, now that the library has returned. The failure is looked at
// after went_up, so one that comes up while it publishes is handled in the same pass.
void MqttConnection::after_library_call(double now) {
    Library& lib = *library_;
    if (lib.up_pending && !lib.failure_pending) {
        lib.up_pending = false;
        went_up(now);
    }
    if (lib.failure_pending) {
        failed(lib.failure, now);
        return;
    }
    // This too goes through failed(), so a silent address gives way to the host's next one.
    if (state_ == MqttLinkState::connecting && now >= connect_deadline_) {
        failed("the broker does not answer", now);
        return;
    }
    publish_paced_state(now);
}

// Seconds until poll_ready must be called even if the descriptor stays quiet; -1 means no time is
// set. With a state due in 0.3 s and the housekeeping in 0.7 s it gives 0.3.
double MqttConnection::poll_due_in() const {
    const double now = monotonic_seconds();
    auto until = [now](double at) { return std::max(0.0, at - now); };
    switch (state_) {
    case MqttLinkState::idle:
    case MqttLinkState::closed:
        return -1.0;
    case MqttLinkState::waiting:
        return until(next_attempt_);
    case MqttLinkState::resolving:
        return until(next_lookup_);
    case MqttLinkState::connecting:
        return std::min(until(next_misc_), until(connect_deadline_));
    case MqttLinkState::connected: {
        const double state_due = state_pacer_.due_in(now);
        const double misc_due = until(next_misc_);
        return state_due >= 0.0 ? std::min(state_due, misc_due) : misc_due;
    }
    }
    return -1.0;
}

// Runs a small poll loop for this connection alone, until all is acknowledged or the time is up.
// It goes through poll_ready, so a lost connection is tried again meanwhile.
bool MqttConnection::drain(double seconds) {
    const double deadline = monotonic_seconds() + seconds;
    for (;;) {
        const double now = monotonic_seconds();
        // The state is tested first, as the library may be asked about a client just when there is
        // one.
        const bool sent = state_ == MqttLinkState::connected && library_->unacknowledged == 0 &&
                          !mosquitto_want_write(library_->client);
        if (sent) return true;
        if (now >= deadline) return false;
        double wait = deadline - now;
        const double due = poll_due_in();
        if (due >= 0.0) wait = std::min(wait, due);
        pollfd fd{poll_descriptor(), 0, 0};
        const Readiness wanted = poll_wanted();
        if (has(wanted, Readiness::readable)) fd.events |= POLLIN;
        if (has(wanted, Readiness::writable)) fd.events |= POLLOUT;
        Readiness reported = Readiness::none;
        // The added millisecond rounds up: 0.4 ms would become a timeout of 0 and the loop would
        // spin until the time came. Without a descriptor, poll is given no entries and simply
        // sleeps.
        if (poll(&fd, fd.fd >= 0 ? 1 : 0, static_cast<int>(wait * 1000.0) + 1) > 0) {
            if ((fd.revents & POLLIN) != 0) reported = reported | Readiness::readable;
            if ((fd.revents & POLLOUT) != 0) reported = reported | Readiness::writable;
            if ((fd.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0)
                reported = reported | Readiness::broken;
        }
        poll_ready(reported);
    }
}

// Ends the connection in an orderly way: the presence goes to offline, the acknowledgements are
// awaited, then the disconnection is sent. A second call does nothing.
void MqttConnection::close() {
    if (state_ == MqttLinkState::closed) return;
    Library& lib = *library_;
    if (state_ == MqttLinkState::connected) {
        // Has to be said outright, because the broker discards the will after a proper
        // disconnection.
        if (settings_.presence) publish_now({topics_.status, OFFLINE, 1, true});
        // Everything the broker sent is read before the end: a socket closed with unread input
        // is reset, and the broker may lose the disconnection and publish the will instead.
        const double deadline = monotonic_seconds() + CLOSE_WAIT_SECONDS;
        // Calls the library directly and not through poll_ready, so a connection lost here ends
        // the loop and starts no new attempt.
        while (lib.client != nullptr && mosquitto_socket(lib.client) >= 0 &&
               (lib.unacknowledged > 0 || mosquitto_want_write(lib.client)) &&
               monotonic_seconds() < deadline) {
            pollfd fd{mosquitto_socket(lib.client),
                      static_cast<short>(POLLIN | (mosquitto_want_write(lib.client) ? POLLOUT : 0)),
                      0};
            // Waits 50 ms at most, so that the deadline is looked at often enough.
            if (poll(&fd, 1, 50) <= 0) continue;
            if ((fd.revents & POLLOUT) != 0) mosquitto_loop_write(lib.client, PACKETS_PER_WRITE);
            if ((fd.revents & (POLLIN | POLLERR | POLLHUP)) != 0)
                mosquitto_loop_read(lib.client, PACKETS_PER_WRITE);
        }
        if (lib.client != nullptr && mosquitto_socket(lib.client) >= 0) {
            // The write after it pushes out what may still be queued before the client is
            // destroyed.
            mosquitto_disconnect(lib.client);
            mosquitto_loop_write(lib.client, 1);
        }
    }
    // From here on publish_event drops its events and poll_ready returns at once.
    state_ = MqttLinkState::closed;
    lib.end_client();
    if (registered_) loop_.remove(*this);
    registered_ = false;
}

} // namespace telvyra
