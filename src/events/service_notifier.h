// The service manager's notifier: a sink of the run's events and a client of the poll loop, so
// that its status and its watchdog pings go out from the one loop the program runs (a program
// that hangs stops pinging). Built only under a manager that named its socket.
#pragma once
#include <memory>
#include <string>

#include "events/event_sink.h"
#include "events/service_notices.h"
#include "host/poll_client.h"
#include "host/service_socket.h"

namespace telvyra {

class ServiceNotifier final : public EventSink, public PollClient {
  public:
    // Registers with the poll loop for as long as it lives.
    ServiceNotifier(std::unique_ptr<ServiceSocket> socket, PollClients& loop);
    ~ServiceNotifier() override;
    ServiceNotifier(const ServiceNotifier&) = delete;
    ServiceNotifier& operator=(const ServiceNotifier&) = delete;

    void searching(const std::string& device);

    void on_event(const Event& event) override;

    int poll_descriptor() const override { return -1; }
    Readiness poll_wanted() const override { return Readiness::none; }
    void poll_ready(Readiness reported) override;
    double poll_due_in() const override;

  private:
    void tell_due();

    std::unique_ptr<ServiceSocket> socket_;
    ServiceNotices notices_;
    PollClients& loop_;
};

} // namespace telvyra
