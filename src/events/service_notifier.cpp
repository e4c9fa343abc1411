// The notifier: what the notices find due goes out at once, the rest when the poll loop calls
// back at its time.
#include "events/service_notifier.h"

#include "host/clock.h"

namespace telvyra {

ServiceNotifier::ServiceNotifier(std::unique_ptr<ServiceSocket> socket, PollClients& loop)
    : socket_(std::move(socket)), notices_(socket_->watchdog_seconds()), loop_(loop) {
    loop_.add(*this);
}

ServiceNotifier::~ServiceNotifier() {
    loop_.remove(*this);
}

void ServiceNotifier::searching(const std::string& device) {
    notices_.searching(device);
    tell_due();
}

void ServiceNotifier::on_event(const Event& event) {
    notices_.on_event(event);
    tell_due();
}

void ServiceNotifier::poll_ready(Readiness) {
    tell_due();
}

double ServiceNotifier::poll_due_in() const {
    return notices_.due_in(monotonic_seconds());
}

void ServiceNotifier::tell_due() {
    const std::string message = notices_.take_due(monotonic_seconds());
    if (!message.empty()) socket_->send(message);
}

} // namespace telvyra
