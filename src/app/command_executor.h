// The control clients' commands carried out in the operating loop, where a hot key is, under the
// same conditions as its key, and answered once the receiver acknowledged or refused or the link
// failed. Any front end's commands come here through the ControlHub; the executor is the one
// place they touch the receiver.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "control/control_hub.h"
#include "host/local_time.h"
#include "keyboard/key_outcome.h"
#include "keyboard/operator_actions.h"

namespace telvyra {

class CommandExecutor {
  public:
    // What names the present frequency for the state that `get` answers: the labels' current
    // label, or nothing (null in the state) without labels.
    using LabelOf = std::function<std::optional<std::string>(uint32_t frequency_hz)>;

    CommandExecutor(ControlHub& hub, OperatorActions& actions, LabelOf label_of = {})
        : hub_(hub), actions_(actions), label_of_(std::move(label_of)) {}

    // Between poll cycles: the waiting commands in turn, up to and including the first that
    // talks to the receiver, so a flood of them costs each cycle one key's time at most.
    // link_failed when a command found the link failed.
    KeyOutcome carry_out();
    // Whether a command waits for carry_out().
    bool has_waiting() const { return hub_.has_waiting(); }
    // While no receiver is found: every waiting command answered, not_now where it needs one.
    void answer_without_receiver();

  private:
    // The answer to one command; sent tells whether it talked to the receiver.
    ControlAnswer carried_out(const ControlCommand& command, bool& sent);

    ControlHub& hub_;
    LocalClock local_clock_; // for the answers' time stamps
    OperatorActions& actions_;
    LabelOf label_of_;
};

} // namespace telvyra
