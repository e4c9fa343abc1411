// The terminal's clients of the poll loop, on the terminal's own operations.
#include "terminal/terminal_waits.h"

#include <unistd.h>

#include "terminal/terminal_signals.h"

namespace telvyra {

namespace {
// Matters when the wake-up pipe could not be made: a signal that lands after the flags were looked
// at but before the sleep begins interrupts nothing, and would stay unseen until something else
// ended the wait.
constexpr double FALLBACK_WAIT_SECONDS = 0.1;
} // namespace

TerminalWaits::TerminalWaits(PollClients& loop, Terminal& terminal)
    : loop_(loop), input_(terminal), output_(terminal), signals_(terminal),
      held_update_(terminal) {
    // The casts give the braced list one element type, which the loop over it needs. The clients
    // registered are members of this object, so it must stay where it is while registered.
    for (PollClient* client : {static_cast<PollClient*>(&input_), static_cast<PollClient*>(&output_),
                               static_cast<PollClient*>(&signals_),
                               static_cast<PollClient*>(&held_update_)})
        loop_.add(*client);
}

TerminalWaits::~TerminalWaits() {
    // A destructor's body runs before the members are destroyed, so the clients are still whole
    // when they leave the loop. The loop must outlive this object.
    for (PollClient* client : {static_cast<PollClient*>(&input_), static_cast<PollClient*>(&output_),
                               static_cast<PollClient*>(&signals_),
                               static_cast<PollClient*>(&held_update_)})
        loop_.remove(*client);
}

int TerminalWaits::Input::poll_descriptor() const {
    return terminal.started() ? STDIN_FILENO : -1;
}

Readiness TerminalWaits::Input::poll_wanted() const {
    return terminal.key_in_hand() ? Readiness::none : Readiness::readable;
}

// A terminal that has hung up also reports input, for ever: it must not count as keys.
void TerminalWaits::Input::poll_ready(Readiness reported) {
    if (has(reported, Readiness::broken)) terminal.lost();
    if (has(reported, Readiness::readable)) terminal.note_input();
}

int TerminalWaits::Output::poll_descriptor() const {
    // A terminal is writable nearly all the time, so offering its descriptor with nothing queued
    // would end each wait at once.
    return terminal.output_pending() ? terminal.output_descriptor() : -1;
}

void TerminalWaits::Output::poll_ready(Readiness) {
    terminal.catch_up();
}

int TerminalWaits::Signals::poll_descriptor() const {
    return signals_wakeup_fd();
}

void TerminalWaits::Signals::poll_ready(Readiness) {
    // Empties the pipe only, since a byte left in it would keep it readable and the waits would
    // not sleep. The flags stay set for poll_pass() to act on.
    signals_drain_wakeup();
}

double TerminalWaits::Signals::poll_due_in() const {
    return signals_wakeup_fd() >= 0 ? -1.0 : FALLBACK_WAIT_SECONDS;
}

// Nearly every pass finds no signal: one flag says so.
void TerminalWaits::Signals::poll_pass() {
    if (signals_arrived()) terminal.handle_signals();
}

void TerminalWaits::Signals::poll_before_sleep() {
    terminal.flush_coalesced();
}

double TerminalWaits::HeldUpdate::poll_due_in() const {
    return terminal.flush_due_in();
}

} // namespace telvyra
