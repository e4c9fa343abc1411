// The control socket's clients.
#include "control/control_socket.h"

#include "control/line_reader.h"

namespace telvyra {

namespace {

// Joins one connection to one hub client. Received bytes are cut into lines by reader_ and handed
// to the hub; answers and events come back through put(), which is the only place that sends. The
// hub and the connection must outlive it.
class SocketClient final : public StreamHandler, public ControlClient {
  public:
    // attach runs before reader_ and the flags are initialised, so it must not call back into this
    // client.
    SocketClient(ControlHub& hub, StreamConnection& connection, unsigned serial)
        : hub_(hub), connection_(connection),
          id_(hub.attach(*this, "socket " + std::to_string(serial))) {}
    // Has no effect when put() has already detached the client.
    ~SocketClient() override { hub_.detach(id_); }

    void received(std::string_view bytes) override {
        // Blank lines are skipped without an answer. If an answer drops the client partway
        // through, the remaining lines carry an id the hub no longer knows and are ignored.
        reader_.feed(bytes, [this](LineReader::Kind kind, std::string_view line) {
            if (kind == LineReader::Kind::too_long)
                hub_.line_too_long(id_);
            else if (!line.empty())
                hub_.request(id_, line);
        });
    }

    // A client that sent all it had (socat at the end of its input) is answered, then closed;
    // a subscribed one keeps its events until it closes.
    void input_ended() override {
        input_ended_ = true;
        // Closes now if nothing is waiting; otherwise on_answer repeats the check after each
        // answer.
        close_when_answered();
    }

    void on_answer(const ControlAnswer&, std::string_view line) override {
        put(line);
        close_when_answered();
    }

    void on_event_line(const EventLine& line) override { put(line.line); }

  private:
    void put(std::string_view line) {
        if (dropped_) return;
        // The limit itself is allowed: with 1048000 bytes unsent a line of 576 still goes out, and
        // one of 577 drops the client.
        if (connection_.unsent() + line.size() > ControlSocket::OUTPUT_MAX) {
            // A client that does not read its lines is let go.
            dropped_ = true;
            hub_.detach(id_);
            connection_.close();
            return;
        }
        connection_.send(line);
    }

    void close_when_answered() {
        // This relies on the hub updating its count and the subscribed flag before it calls
        // on_answer.
        if (input_ended_ && !dropped_ && !hub_.subscribed(id_) && hub_.waiting_for(id_) == 0)
            connection_.close_when_sent();
    }

    ControlHub& hub_;
    StreamConnection& connection_;
    ClientId id_;
    LineReader reader_;
    bool input_ended_ = false;
    bool dropped_ = false;
};

} // namespace

ListenResult ControlSocket::listen(const std::string& path, const std::string& group,
                                   std::string& reason) {
    UnixServerOptions options;
    options.path = path;
    options.group = group;
    options.max_clients = CLIENTS_MAX;
    // Both lines are made in advance with a null id, since no request has been read from these
    // peers.
    options.busy_line = answer_line({nullptr, ControlError::busy, "too many clients"});
    options.refused_line = answer_line({nullptr, ControlError::forbidden, "not admitted"});
    return server_.listen(options, reason);
}

std::unique_ptr<StreamHandler> ControlSocket::accepted(StreamConnection& connection,
                                                       unsigned serial) {
    return std::make_unique<SocketClient>(hub_, connection, serial);
}

} // namespace telvyra
