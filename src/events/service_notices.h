// What the program tells the service manager, and when, without a socket: that it is ready once
// its search has started, a one-line status of what it is doing (at most one a second, the
// newest one when several came meanwhile), and a watchdog ping twice in each interval the
// manager asked for. Fed the events of the run and the time; the notifier sends what is due.
#pragma once
#include <string>

#include "events/event.h"

namespace telvyra {

// A status is told at most this often.
constexpr double SERVICE_STATUS_SECONDS = 1.0;

class ServiceNotices {
  public:
    // watchdog_seconds: the manager's interval; 0 for none.
    explicit ServiceNotices(double watchdog_seconds = 0.0);

    // The search for the receiver has started on this device (again, after a lost link).
    void searching(const std::string& device);
    void on_event(const Event& event);

    // The one message due at now ("READY=1\nSTATUS=...\n"), its parts as told; empty when
    // nothing is due.
    std::string take_due(double now);
    // Seconds from now until something falls due; negative: nothing will by time alone.
    double due_in(double now) const;

    const std::string& status() const { return status_; }

  private:
    bool status_due(double now) const;
    bool watchdog_due(double now) const;

    double watchdog_every_;         // half the manager's interval; 0: no watchdog
    double watchdog_told_at_ = -1e9; // never yet
    bool ready_told_ = false;
    bool ready_ = false;
    std::string device_;
    std::string status_;      // the newest status
    std::string status_told_; // the one the manager has
    double status_told_at_ = -1e9;
};

// "146.5200 MHz narrow FM, squelch open".
std::string service_status_text(const ReceiverSnapshot& receiver);

} // namespace telvyra
