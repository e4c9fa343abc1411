// The hot keys: their table and what each one does.
#include "keyboard/hot_keys.h"

#include "keyboard/key_codes.h"

namespace telvyra {

namespace {

// Runs the operator's single-key commands from a table that pairs a key with a member function.
// take_key takes one key per call and calls the bound member, which works out the new setting from
// the receiver's picture where it needs to and passes it to actions_. outcome_of reduces the
// result to a failed link or a handled key; leave is what asks for the exit. Choosing volume or
// squelch sends nothing, it just sets the level that the step keys act on later.
KeyOutcome outcome_of(ActionResult result) {
    return result == ActionResult::link_failed ? KeyOutcome::link_failed : KeyOutcome::handled;
}

} // namespace

// Letters stand here in upper case, because take_key folds a key before the search and a lower
// case entry would not be found. The first match wins, so a second entry for the same key would
// have no effect.
const HotKeys::Binding HotKeys::BINDINGS[] = {
    {key_code::CTRL_X, &HotKeys::leave},
    {'N', &HotKeys::narrow_fm},
    {'W', &HotKeys::wide_fm},
    {'A', &HotKeys::am},
    {'T', &HotKeys::toggle_tape_relay},
    {'R', &HotKeys::take_remote_control},
    {'L', &HotKeys::give_local_control},
    {key_code::CURSOR_LEFT, &HotKeys::select_volume},
    {key_code::CURSOR_RIGHT, &HotKeys::select_squelch},
    {key_code::CURSOR_UP, &HotKeys::step_up},
    {key_code::UP_TEN, &HotKeys::step_up_ten},
    {key_code::CURSOR_DOWN, &HotKeys::step_down},
    {key_code::DOWN_TEN, &HotKeys::step_down_ten},
    {'F', &HotKeys::open_frequency_entry},
    {'/', &HotKeys::toggle_decoder},
    {'D', &HotKeys::clear_dtmf_line},
    {'S', &HotKeys::toggle_speaker},
    {'M', &HotKeys::switch_emulation},
    {'O', &HotKeys::toggle_store_and_scan},
};

HotKeys::HotKeys(KeyBuffer& keys, Receiver& rx, FrequencyEntry& entry, OperatingScreen& screen)
    : keys_(keys), rx_(rx), actions_(rx, entry, screen) {}

KeyOutcome HotKeys::take_key() {
    int16_t key = keys_.take();
    // Most poll cycles bring no key.
    if (key == key_code::NONE) return KeyOutcome::handled;
    // 'n' becomes 'N'; codes outside 'a' to 'z', such as the cursor keys, pass unchanged.
    if (key >= 'a' && key <= 'z') key = static_cast<int16_t>(key - 'a' + 'A');
    for (const Binding& binding : BINDINGS)
        if (binding.key == key) return (this->*binding.action)();
    return KeyOutcome::handled;
}

KeyOutcome HotKeys::leave() {
    return KeyOutcome::exit;
}

KeyOutcome HotKeys::narrow_fm() {
    return outcome_of(actions_.set_modulation(Modulation::narrow_fm));
}

KeyOutcome HotKeys::wide_fm() {
    return outcome_of(actions_.set_modulation(Modulation::wide_fm));
}

KeyOutcome HotKeys::am() {
    return outcome_of(actions_.set_modulation(Modulation::am));
}

// The new position is the opposite of what the picture holds, so the key follows the receiver's
// recorded state and not the number of presses.
KeyOutcome HotKeys::toggle_tape_relay() {
    return set_tape_relay(!rx_.picture.tape_control);
}

KeyOutcome HotKeys::set_tape_relay(bool on) {
    return outcome_of(actions_.set_tape_relay(on));
}

KeyOutcome HotKeys::take_remote_control() {
    return outcome_of(actions_.set_remote_control(true));
}

KeyOutcome HotKeys::give_local_control() {
    return outcome_of(actions_.set_remote_control(false));
}

// Under local control the selection stays as it was, and the key still counts as handled.
void HotKeys::select_level(LevelControl level) {
    if (rx_.picture.remote_control) rx_.picture.selected_level = level;
}

KeyOutcome HotKeys::select_volume() {
    select_level(LevelControl::volume);
    return KeyOutcome::handled;
}

KeyOutcome HotKeys::select_squelch() {
    select_level(LevelControl::squelch);
    return KeyOutcome::handled;
}

// Volume or squelch, as the marker selects, stepped and sent when it stays within 0 to 99.
KeyOutcome HotKeys::step_level(int16_t step) {
    const ReceiverPicture& picture = rx_.picture;
    if (!picture.remote_control) return KeyOutcome::handled;
    const LevelControl level = picture.selected_level;
    const bool volume = level == LevelControl::volume;
    // A step that would leave the range is dropped, not clamped: 95 and a step of 10 give 105, so
    // the level stays at 95 and nothing is sent.
    const int16_t value = static_cast<int16_t>((volume ? picture.volume : picture.squelch) + step);
    if (value < 0 || value > 99) return KeyOutcome::handled;
    return outcome_of(actions_.set_level(level, value));
}

KeyOutcome HotKeys::step_up() {
    return step_level(1);
}

KeyOutcome HotKeys::step_up_ten() {
    return step_level(10);
}

KeyOutcome HotKeys::step_down() {
    return step_level(-1);
}

KeyOutcome HotKeys::step_down_ten() {
    return step_level(-10);
}

KeyOutcome HotKeys::open_frequency_entry() {
    return outcome_of(actions_.open_frequency_entry());
}

// A decoder setting the program does not know is left alone.
KeyOutcome HotKeys::toggle_decoder() {
    const DataDecoder decoder = rx_.picture.decoder;
    if (decoder != DataDecoder::dcs && decoder != DataDecoder::ltr) return KeyOutcome::handled;
    return outcome_of(
        actions_.set_decoder(decoder == DataDecoder::dcs ? DataDecoder::ltr : DataDecoder::dcs));
}

KeyOutcome HotKeys::clear_dtmf_line() {
    return outcome_of(actions_.clear_dtmf_line());
}

KeyOutcome HotKeys::toggle_speaker() {
    return outcome_of(actions_.set_speaker(!rx_.picture.speaker_control));
}

// Asks for emulation unless the picture already shows it, so an identity of any other value leads
// to switching it on.
KeyOutcome HotKeys::switch_emulation() {
    return outcome_of(actions_.set_emulation(rx_.picture.identity != Identity::emulation));
}

KeyOutcome HotKeys::toggle_store_and_scan() {
    return outcome_of(actions_.set_scan(!rx_.picture.scan_mode));
}

} // namespace telvyra
