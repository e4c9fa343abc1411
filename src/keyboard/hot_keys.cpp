// The hot keys: their table and what each one does.
#include "keyboard/hot_keys.h"

#include "keyboard/key_codes.h"
#include "receiver/audio.h"
#include "receiver/modes.h"
#include "receiver/tape.h"
#include "screen/entry_view.h"

namespace telvyra {

namespace {

bool lost(CommandResult result) {
    return result == CommandResult::link_failed;
}

KeyOutcome outcome_of(CommandResult result) {
    return lost(result) ? KeyOutcome::link_failed : KeyOutcome::handled;
}

} // namespace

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
    : keys_(keys), rx_(rx), entry_(entry), screen_(screen) {}

KeyOutcome HotKeys::take_key() {
    int16_t key = keys_.take();
    // Most poll cycles bring no key.
    if (key == key_code::NONE) return KeyOutcome::handled;
    if (key >= 'a' && key <= 'z') key = static_cast<int16_t>(key - 'a' + 'A');
    for (const Binding& binding : BINDINGS)
        if (binding.key == key) return (this->*binding.action)();
    return KeyOutcome::handled;
}

KeyOutcome HotKeys::leave() {
    return KeyOutcome::exit;
}

KeyOutcome HotKeys::select_modulation(Modulation wanted, CommandResult (*command)(Receiver&)) {
    ReceiverPicture& picture = rx_.picture;
    if (picture.scan_mode || picture.modulation == wanted) return KeyOutcome::handled;
    if (lost(command(rx_))) return KeyOutcome::link_failed;
    picture.modulation = wanted;
    return KeyOutcome::handled;
}

KeyOutcome HotKeys::narrow_fm() {
    return select_modulation(Modulation::narrow_fm, enable_nfm_mode);
}

KeyOutcome HotKeys::wide_fm() {
    return select_modulation(Modulation::wide_fm, enable_wfm_mode);
}

KeyOutcome HotKeys::am() {
    return select_modulation(Modulation::am, enable_am_mode);
}

KeyOutcome HotKeys::toggle_tape_relay() {
    return set_tape_relay(!rx_.picture.tape_control);
}

KeyOutcome HotKeys::set_tape_relay(bool on) {
    if (lost(on ? enable_tape_recorder(rx_) : disable_tape_recorder(rx_)))
        return KeyOutcome::link_failed;
    screen_.show_tape_relay(on);
    return KeyOutcome::handled;
}

// The receiver keeps its levels: the ones last read are sent back once control is remote.
KeyOutcome HotKeys::take_remote_control() {
    const ReceiverPicture& picture = rx_.picture;
    if (picture.remote_control) return KeyOutcome::handled;
    if (lost(enable_remote_volume_squelch(rx_))) return KeyOutcome::link_failed;
    if (lost(write_volume(rx_, picture.volume))) return KeyOutcome::link_failed;
    return outcome_of(write_squelch(rx_, picture.squelch));
}

KeyOutcome HotKeys::give_local_control() {
    if (!rx_.picture.remote_control) return KeyOutcome::handled;
    return outcome_of(enable_local_volume_squelch(rx_));
}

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
    const bool volume = picture.selected_level == LevelControl::volume;
    const int16_t value = static_cast<int16_t>((volume ? picture.volume : picture.squelch) + step);
    if (value < 0 || value > 99) return KeyOutcome::handled;
    return outcome_of(volume ? write_volume(rx_, value) : write_squelch(rx_, value));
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
    if (rx_.picture.scan_mode) return KeyOutcome::handled;
    entry_.open();
    blank_typed_text();
    return KeyOutcome::handled;
}

KeyOutcome HotKeys::toggle_decoder() {
    const ReceiverPicture& picture = rx_.picture;
    if (picture.scan_mode || picture.identity == Identity::emulation) return KeyOutcome::handled;
    if (picture.decoder == DataDecoder::dcs) {
        if (lost(enable_ltr_mode(rx_))) return KeyOutcome::link_failed;
        screen_.show_decoder_choice(DataDecoder::ltr);
    } else if (picture.decoder == DataDecoder::ltr) {
        if (lost(enable_dcs_mode(rx_))) return KeyOutcome::link_failed;
        screen_.show_decoder_choice(DataDecoder::dcs);
    }
    return KeyOutcome::handled;
}

KeyOutcome HotKeys::clear_dtmf_line() {
    rx_.picture.dtmf_line.empty();
    screen_.blank_dtmf_line();
    return KeyOutcome::handled;
}

KeyOutcome HotKeys::toggle_speaker() {
    const ReceiverPicture& picture = rx_.picture;
    if (picture.scan_mode) return KeyOutcome::handled;
    const bool on = picture.speaker_control;
    if (lost(on ? disable_speaker_audio(rx_) : enable_speaker_audio(rx_)))
        return KeyOutcome::link_failed;
    screen_.show_speaker(!on);
    return KeyOutcome::handled;
}

KeyOutcome HotKeys::switch_emulation() {
    const ReceiverPicture& picture = rx_.picture;
    if (picture.scan_mode || picture.decoder == DataDecoder::ltr) return KeyOutcome::handled;
    return outcome_of(switch_telvyra_mode(rx_));
}

// The scan flag changes before the commands go, as the operator asked for it.
KeyOutcome HotKeys::toggle_store_and_scan() {
    ReceiverPicture& picture = rx_.picture;
    const bool scanning = picture.scan_mode;
    if (!scanning && picture.identity == Identity::emulation) return KeyOutcome::handled;
    picture.scan_mode = !scanning;
    if (lost(scanning ? disable_scan_mode(rx_) : enable_scan_mode(rx_)))
        return KeyOutcome::link_failed;
    if (lost(store_operating_parameters(rx_))) return KeyOutcome::link_failed;
    screen_.show_store_and_scan(!scanning);
    return KeyOutcome::handled;
}

} // namespace telvyra
