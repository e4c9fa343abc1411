// Each command of the protocol as the operator's action it stands for.
#include "app/command_executor.h"

#include "app/picture_state.h"
#include "app/records.h"
#include "receiver/common.h"

namespace telvyra {

namespace {

// Takes the waiting control commands from the hub, carries them out through the operator's actions
// and gives the hub an answer for each one taken. carried_out() picks the action and answer_of()
// turns its result into an answer; carry_out() drives both between poll cycles, while
// answer_without_receiver() replies without touching an action.
ControlAnswer answer_of(ActionResult result) {
    switch (result) {
    case ActionResult::done:
        return {};
    case ActionResult::refused:
        return {nullptr, ControlError::refused, "the receiver refused the command"};
    case ActionResult::link_failed:
        return {nullptr, ControlError::link_failed, "the receiver stopped answering"};
    // These results mean that the receiver's present state stands in the way, so they share
    // not_now and differ only in the words of reason_of().
    case ActionResult::scanning:
    case ActionResult::local_control:
    case ActionResult::emulation:
    case ActionResult::ltr_decoder:
        break;
    }
    return {nullptr, ControlError::not_now, reason_of(result)};
}

// Commands that leave the receiver alone can be answered while none is found.
bool needs_receiver(CommandName name) {
    return name != CommandName::subscribe;
}

} // namespace

ControlAnswer CommandExecutor::carried_out(const ControlCommand& command, bool& sent) {
    // Assumed until a case says otherwise. A tune refused by the checks below therefore counts as
    // sent too, and ends the pass in carry_out() although no action was called.
    sent = true;
    const ReceiverPicture& picture = actions_.receiver().picture;
    switch (command.name) {
    case CommandName::get:
        sent = false;
        return {nullptr,
                ControlError::none,
                {},
                {{"state", state_object(state_of(picture, label_of_ ? label_of_(picture.frequency_hz)
                                                                    : std::nullopt))}}};
    case CommandName::subscribe:
        sent = false;
        return {};
    case CommandName::clear_dtmf:
        sent = false;
        return answer_of(actions_.clear_dtmf_line());
    case CommandName::tune: {
        // The frequency entry's checks, with its messages.
        const int64_t f = command.frequency_hz;
        // Scanning is tested before the number, so a client that tunes to a bad frequency during a
        // scan hears about the scan.
        if (picture.scan_mode) return answer_of(ActionResult::scanning);
        if (frequency_out_of_range(f))
            return {nullptr, ControlError::invalid_frequency, "Frequency out of range"};
        if (command.below_one_hertz || !frequency_on_raster(f))
            return {nullptr, ControlError::invalid_frequency, "Invalid multiple"};
        return answer_of(actions_.tune_to(f));
    }
    case CommandName::mode:
        return answer_of(actions_.set_modulation(command.modulation));
    case CommandName::speaker:
        return answer_of(actions_.set_speaker(command.on));
    case CommandName::tape:
        return answer_of(actions_.set_tape_relay(command.on));
    case CommandName::remote:
        return answer_of(actions_.set_remote_control(command.on));
    case CommandName::volume:
        return answer_of(actions_.set_level(LevelControl::volume, command.value));
    case CommandName::squelch:
        return answer_of(actions_.set_level(LevelControl::squelch, command.value));
    case CommandName::decoder:
        return answer_of(actions_.set_decoder(command.decoder));
    case CommandName::scan:
        return answer_of(actions_.set_scan(command.on));
    case CommandName::emulation:
        return answer_of(actions_.set_emulation(command.on));
    }
    sent = false;
    return {};
}

KeyOutcome CommandExecutor::carry_out() {
    while (hub_.has_waiting()) {
        const WaitingCommand waiting = hub_.take();
        bool sent = false;
        const ControlAnswer answer = carried_out(waiting.command, sent);
        hub_.answer(waiting, answer, moment_now(local_clock_));
        // The answer has gone to the hub by now, so the client whose command met the failed link
        // is told before the loop ends. The commands behind it stay in the hub.
        if (answer.error == ControlError::link_failed) return KeyOutcome::link_failed;
        // Commands that were not sent let the loop go on: with get, get, tune, mode waiting, one
        // pass answers the first three and mode waits for the next.
        if (sent) break;
    }
    return KeyOutcome::handled;
}

// Only subscribe gets the empty answer that stands for success. Even get is turned away, since its
// state is made from the receiver's picture. Nothing here talks to a receiver, so the loop can
// empty the hub in one pass.
void CommandExecutor::answer_without_receiver() {
    while (hub_.has_waiting()) {
        const WaitingCommand waiting = hub_.take();
        const CommandName name = waiting.command.name;
        if (!needs_receiver(name)) {
            hub_.answer(waiting, {}, moment_now(local_clock_));
            continue;
        }
        hub_.answer(waiting, {nullptr, ControlError::not_now, "no receiver is found yet"},
                    moment_now(local_clock_));
    }
}

} // namespace telvyra
