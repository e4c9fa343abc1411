// The simulator's raw TCP port (--listen): the line served to one client at a time, next to
// the pseudo-terminal. A second client is told why and closed at once.
#pragma once
#include <string>

namespace telvyra::sim {

class TcpListener {
  public:
    TcpListener() = default;
    ~TcpListener();
    TcpListener(const TcpListener&) = delete;
    TcpListener& operator=(const TcpListener&) = delete;

    // Listens on host (a name or an address) and port (0: a free one); false with the reason.
    bool start(const std::string& host, long port, std::string& error);
    // The program's name for the port: "tcp:127.0.0.1:2000", "tcp:[::1]:2000".
    const std::string& device_name() const { return device_name_; }

    int descriptor() const { return listener_; }
    int client() const { return client_; } // -1 while nobody is connected
    // Takes the connections that wait: the first while nobody is connected becomes the client
    // (returns true: the line has a new user); every other is refused with a message.
    bool accept_waiting();
    // The client has gone (or is sent away).
    void drop_client();

  private:
    int listener_ = -1;
    int client_ = -1;
    std::string device_name_;
};

} // namespace telvyra::sim
