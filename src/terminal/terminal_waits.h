// What the terminal waits for in the poll loop, as the loop's clients: keys and a hang-up on
// standard input, room for the output not taken yet, the signals' wake-up pipe, and at every
// pass the signals acted on and, before a sleep, the screen brought up to date.
#pragma once
#include "host/poll_client.h"
#include "terminal/terminal.h"

namespace telvyra {

class TerminalWaits {
  public:
    // Registers with the loop for as long as it lives.
    TerminalWaits(PollClients& loop, Terminal& terminal);
    ~TerminalWaits();
    TerminalWaits(const TerminalWaits&) = delete;
    TerminalWaits& operator=(const TerminalWaits&) = delete;

  private:
    // Standard input, while the terminal is in program mode. While a key the program has not
    // read yet is in hand, input waiting must not wake every pass; a hang-up is reported all
    // the same.
    struct Input final : PollClient {
        explicit Input(Terminal& of) : terminal(of) {}
        Terminal& terminal;
        int poll_descriptor() const override;
        Readiness poll_wanted() const override;
        void poll_ready(Readiness reported) override;
    };
    // Output the terminal has not taken yet goes out as soon as it can.
    struct Output final : PollClient {
        explicit Output(Terminal& of) : terminal(of) {}
        Terminal& terminal;
        int poll_descriptor() const override;
        Readiness poll_wanted() const override { return Readiness::writable; }
        void poll_ready(Readiness reported) override;
    };
    // A signal wakes the wait through the pipe; without one, a wait looks at the flags this
    // often.
    struct Signals final : PollClient {
        explicit Signals(Terminal& of) : terminal(of) {}
        Terminal& terminal;
        int poll_descriptor() const override;
        Readiness poll_wanted() const override { return Readiness::readable; }
        void poll_ready(Readiness reported) override;
        double poll_due_in() const override;
        bool poll_takes_passes() const override { return true; }
        void poll_pass() override;
        // The time to show the screen: the program now waits for the line.
        void poll_before_sleep() override;
    };
    // An update of the terminal held back falls due.
    struct HeldUpdate final : PollClient {
        explicit HeldUpdate(Terminal& of) : terminal(of) {}
        Terminal& terminal;
        int poll_descriptor() const override { return -1; }
        Readiness poll_wanted() const override { return Readiness::none; }
        void poll_ready(Readiness) override {}
        double poll_due_in() const override;
    };

    PollClients& loop_;
    Input input_;
    Output output_;
    Signals signals_;
    HeldUpdate held_update_;
};

} // namespace telvyra
