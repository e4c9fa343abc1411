// The operator's actions and the conditions they share with their keys.
#include "keyboard/operator_actions.h"

#include "receiver/audio.h"
#include "receiver/modes.h"
#include "receiver/tape.h"
#include "receiver/tuning.h"
#include "screen/entry_view.h"

namespace telvyra {

namespace {

// One row per result. An empty reason carries meaning: not_now tells the not-now results from the
// others by it alone, so a new result of that sort needs a reason here.
struct ResultText {
    ActionResult result;
    const char* name;
    const char* reason;
};
constexpr ResultText RESULT_TEXTS[] = {
    {ActionResult::done, "done", ""},
    {ActionResult::refused, "refused", ""},
    {ActionResult::link_failed, "link_failed", ""},
    {ActionResult::scanning, "scanning", "the receiver is scanning"},
    {ActionResult::local_control, "local_control", "volume and squelch are under local control"},
    {ActionResult::emulation, "emulation", "the receiver runs as a ZR418"},
    {ActionResult::ltr_decoder, "ltr_decoder", "the LTR decoder is set"},
};

const ResultText& text_of(ActionResult result) {
    for (const ResultText& entry : RESULT_TEXTS)
        if (entry.result == result) return entry;
    // A result without a row gets the first one, so it would read as done; the done row has to
    // stay first.
    return RESULT_TEXTS[0];
}

// What one more command of an action makes of it so far.
ActionResult joined(ActionResult so_far, CommandResult result) {
    // A failed link outranks everything before it. A refusal is remembered: done joined with
    // refused gives refused, and a later acknowledged command returns so_far, which is still
    // refused.
    if (result == CommandResult::link_failed) return ActionResult::link_failed;
    // ActionResult has no value for an invalid command, so it counts as a refusal.
    if (result == CommandResult::refused || result == CommandResult::invalid)
        return ActionResult::refused;
    return so_far;
}

// For an action's first or only command: starting from done, the command's own result decides.
ActionResult result_of(CommandResult result) {
    return joined(ActionResult::done, result);
}

struct ModulationCommand {
    Modulation modulation;
    CommandResult (*command)(Receiver&);
};
constexpr ModulationCommand MODULATION_COMMANDS[] = {
    {Modulation::narrow_fm, enable_nfm_mode},
    {Modulation::wide_fm, enable_wfm_mode},
    {Modulation::am, enable_am_mode},
};

} // namespace

const char* name_of(ActionResult result) {
    return text_of(result).name;
}

const char* reason_of(ActionResult result) {
    return text_of(result).reason;
}

bool not_now(ActionResult result) {
    // The first character of an empty reason is its terminating zero.
    return *reason_of(result) != 0;
}

ActionResult OperatorActions::set_modulation(Modulation wanted) {
    ReceiverPicture& picture = rx_.picture;
    // Scanning is tested before the comparison, so during a scan even a request for the present
    // modulation answers scanning.
    if (picture.scan_mode) return ActionResult::scanning;
    if (picture.modulation == wanted) return ActionResult::done;
    for (const ModulationCommand& entry : MODULATION_COMMANDS) {
        if (entry.modulation != wanted) continue;
        const CommandResult result = entry.command(rx_);
        if (result == CommandResult::link_failed) return ActionResult::link_failed;
        // A refusal gets here as well as an acknowledgement; a failed link has returned already,
        // without this assignment.
        picture.modulation = wanted;
        return result_of(result);
    }
    // Reached only for a modulation without a row in the table; nothing has been sent then.
    return ActionResult::done;
}

ActionResult OperatorActions::set_tape_relay(bool on) {
    // There is no scanning test here, so the relay can be switched during a scan.
    if (rx_.picture.tape_control == on) return ActionResult::done;
    const CommandResult result = on ? enable_tape_recorder(rx_) : disable_tape_recorder(rx_);
    if (result == CommandResult::link_failed) return ActionResult::link_failed;
    // The screen follows a refused command too; only a failed link leaves it as it was.
    screen_.show_tape_relay(on);
    return result_of(result);
}

// The receiver keeps its levels: the ones last read are sent back once control is remote.
ActionResult OperatorActions::set_remote_control(bool on) {
    const ReceiverPicture& picture = rx_.picture;
    if (picture.remote_control == on) return ActionResult::done;
    // Going local takes one command; no levels are sent.
    if (!on) return result_of(enable_local_volume_squelch(rx_));
    ActionResult result = result_of(enable_remote_volume_squelch(rx_));
    if (result == ActionResult::link_failed) return result;
    // The levels go out even when the receiver refused remote control. Joining keeps that refusal
    // in the result although both writes may succeed.
    result = joined(result, write_volume(rx_, picture.volume));
    if (result == ActionResult::link_failed) return result;
    return joined(result, write_squelch(rx_, picture.squelch));
}

ActionResult OperatorActions::set_level(LevelControl level, int16_t value) {
    // Levels are sent only under remote control. The value is passed on without a range check.
    if (!rx_.picture.remote_control) return ActionResult::local_control;
    return result_of(level == LevelControl::volume ? write_volume(rx_, value)
                                                   : write_squelch(rx_, value));
}

ActionResult OperatorActions::set_decoder(DataDecoder wanted) {
    const ReceiverPicture& picture = rx_.picture;
    // The order of the tests decides the answer when several apply: scanning first, then
    // emulation, and only then whether the decoder is already set.
    if (picture.scan_mode) return ActionResult::scanning;
    if (picture.identity == Identity::emulation) return ActionResult::emulation;
    if (picture.decoder == wanted) return ActionResult::done;
    // Any choice other than LTR sends the DCS command.
    const CommandResult result =
        wanted == DataDecoder::ltr ? enable_ltr_mode(rx_) : enable_dcs_mode(rx_);
    if (result == CommandResult::link_failed) return ActionResult::link_failed;
    screen_.show_decoder_choice(wanted);
    return result_of(result);
}

ActionResult OperatorActions::set_speaker(bool on) {
    const ReceiverPicture& picture = rx_.picture;
    if (picture.scan_mode) return ActionResult::scanning;
    if (picture.speaker_control == on) return ActionResult::done;
    const CommandResult result = on ? enable_speaker_audio(rx_) : disable_speaker_audio(rx_);
    if (result == CommandResult::link_failed) return ActionResult::link_failed;
    screen_.show_speaker(on);
    return result_of(result);
}

ActionResult OperatorActions::set_emulation(bool on) {
    const ReceiverPicture& picture = rx_.picture;
    if (picture.scan_mode) return ActionResult::scanning;
    if (picture.decoder == DataDecoder::ltr) return ActionResult::ltr_decoder;
    // Both sides are truth values: with emulation running and on true they agree, and nothing is
    // sent.
    if ((picture.identity == Identity::emulation) == on) return ActionResult::done;
    // The command is not told which state is wanted, so the comparison above is what keeps a
    // repeated request from switching again.
    return result_of(switch_telvyra_mode(rx_));
}

// The scan flag changes before the commands go, as the operator asked for it.
ActionResult OperatorActions::set_scan(bool on) {
    ReceiverPicture& picture = rx_.picture;
    const bool scanning = picture.scan_mode;
    if (scanning == on) return ActionResult::done;
    // Emulation bars only the start of a scan; one that is running can still be ended.
    if (on && picture.identity == Identity::emulation) return ActionResult::emulation;
    // Nothing here puts the flag back if a command is then refused or the link fails.
    picture.scan_mode = on;
    ActionResult result = result_of(on ? enable_scan_mode(rx_) : disable_scan_mode(rx_));
    if (result == ActionResult::link_failed) return result;
    // The parameters are stored after switching either way, even when the scan command was
    // refused; only a failed link skips this.
    result = joined(result, store_operating_parameters(rx_));
    if (result == ActionResult::link_failed) return result;
    screen_.show_store_and_scan(on);
    return result;
}

ActionResult OperatorActions::clear_dtmf_line() {
    rx_.picture.dtmf_line.empty();
    screen_.blank_dtmf_line();
    return ActionResult::done;
}

ActionResult OperatorActions::open_frequency_entry() {
    if (rx_.picture.scan_mode) return ActionResult::scanning;
    entry_.open();
    // The typed text is blanked on the console once the entry is open; the scanning test above
    // leaves both untouched.
    blank_typed_text(entry_.console());
    return ActionResult::done;
}

ActionResult OperatorActions::tune_to(int64_t hertz) {
    if (rx_.picture.scan_mode) return ActionResult::scanning;
    // The frequency goes to the receiver unchecked, so the caller must have checked it.
    return result_of(tune(rx_, hertz));
}

} // namespace telvyra
