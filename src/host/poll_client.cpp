// The registry of the poll loop's clients.
#include "host/poll_client.h"

#include <algorithm>

namespace telvyra {

void PollClients::add(PollClient& client) {
    clients_.push_back(&client);
    // Kept at the same index as the client; due_known starts false, so a client added during a
    // dispatch is asked for its time.
    known_.push_back(Known{client.poll_every_pass(), false, -1.0});
    if (client.poll_takes_passes()) pass_clients_.push_back(&client);
    ++live_;
}

void PollClients::remove(PollClient& client) {
    const auto found = std::find(clients_.begin(), clients_.end(), &client);
    // A second removal ends here, so live_ is not lowered twice.
    if (found == clients_.end()) return;
    *found = nullptr;
    std::erase(pass_clients_, &client);
    --live_;
}

// Slots move only here, so a call-back must not call this: the loops in dispatch() and
// before_sleep() would skip clients.
const std::vector<PollClient*>& PollClients::gather() {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < clients_.size(); ++i) {
        if (clients_[i] == nullptr) continue;
        clients_[kept] = clients_[i];
        known_[kept] = known_[i];
        ++kept;
    }
    clients_.resize(kept);
    known_.resize(kept);
    return clients_;
}

double PollClients::due_in() {
    double first = -1.0;
    for (std::size_t i = 0; i < clients_.size(); ++i) {
        const PollClient* client = clients_[i];
        if (client == nullptr) continue;
        const double due = client->poll_due_in();
        known_[i].due_known = true;
        known_[i].due = due;
        // A negative answer means never and must not win the minimum: -1, 2 and 0.5 give 0.5.
        if (due >= 0.0 && (first < 0.0 || due < first)) first = due;
    }
    return first;
}

void PollClients::before_sleep() {
    for (const bool lines : {true, false})
        for (std::size_t i = 0; i < clients_.size(); ++i)
            if (clients_[i] != nullptr && known_[i].line == lines) clients_[i]->poll_before_sleep();
}

} // namespace telvyra
