// A Unix stream socket that other programs of this machine connect to: created with its mode
// (0600, or 0660 for a group), never displacing a program still serving on the path, each peer
// admitted by its credentials (the program's own user, root, a member of the group), a bounded
// number of clients at once. Every descriptor waits in the one poll loop; nothing blocks.
// What the bytes mean is the room above's: it is handed each connection as a StreamConnection
// and gives back a StreamHandler.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/poll_client.h"

namespace telvyra {

// The server's side of one connection, for the handler above.
class StreamConnection {
  public:
    virtual ~StreamConnection() = default;
    // Queued and written as the peer takes it.
    virtual void send(std::string_view bytes) = 0;
    virtual std::size_t unsent() const = 0;
    // At once, what is unsent dropped. The handler is destroyed later, never inside this call.
    virtual void close() = 0;
    // Once what was sent has gone out.
    virtual void close_when_sent() = 0;
};

// The room above's side of one connection.
class StreamHandler {
  public:
    virtual ~StreamHandler() = default;
    virtual void received(std::string_view bytes) = 0;
    // The peer will send nothing more; it may still read.
    virtual void input_ended() = 0;
};

class StreamAcceptor {
  public:
    virtual ~StreamAcceptor() = default;
    // serial counts the connections admitted, from 1.
    virtual std::unique_ptr<StreamHandler> accepted(StreamConnection& connection,
                                                    unsigned serial) = 0;
};

struct UnixServerOptions {
    std::string path;
    std::string group; // empty: the program's own user (and root) only
    int max_clients = 8;
    std::string busy_line;    // written to a client over the limit before it is closed
    std::string refused_line; // written to a peer not admitted before it is closed
};

enum class ListenResult { listening, in_use, not_a_socket, failed };

class UnixSocketServer final : public PollClient {
  public:
    // While it listens, it and its connections wait in the loop.
    UnixSocketServer(StreamAcceptor& acceptor, PollClients& loop);
    // Closes every connection and removes the socket file, when it is still this server's.
    ~UnixSocketServer() override;
    UnixSocketServer(const UnixSocketServer&) = delete;
    UnixSocketServer& operator=(const UnixSocketServer&) = delete;

    // reason: why, for a result other than listening.
    ListenResult listen(const UnixServerOptions& options, std::string& reason);
    int clients() const;

    int poll_descriptor() const override { return fd_; }
    Readiness poll_wanted() const override;
    void poll_ready(Readiness reported) override;
    double poll_due_in() const override;

    class Connection;
    // A connection closed: destroyed at the server's next call.
    void closed() { sweep_ = true; }
    PollClients& loop() { return loop_; }

  private:
    void accept_waiting();
    bool admitted(int fd) const;
    void sweep();

    StreamAcceptor& acceptor_;
    PollClients& loop_;
    UnixServerOptions options_;
    int fd_ = -1;
    unsigned group_id_ = 0;
    bool has_group_ = false;
    unsigned long long device_ = 0, inode_ = 0; // of the socket file made
    std::vector<std::unique_ptr<Connection>> connections_;
    unsigned serial_ = 0;
    bool sweep_ = false;
    double accept_again_at_ = 0.0; // out of descriptors: new connections wait until then
};

} // namespace telvyra
