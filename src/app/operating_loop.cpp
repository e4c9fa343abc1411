// The operating loop and its poll cycle.
#include "app/operating_loop.h"

#include "host/clock.h"
#include "terminal/terminal.h"
#include "host/local_time.h"
#include "receiver/audio.h"
#include "receiver/common.h"
#include "receiver/tones.h"
#include "screen/operating_frame.h"

namespace telvyra {

namespace {

constexpr double DTMF_PAUSE_SECONDS = 2.0; // a longer pause starts a new group on the DTMF line
constexpr int NETWORK_DTMF_READS = 8;       // the most digits a cycle reads on a network line

bool lost(CommandResult result) {
    return result == CommandResult::link_failed;
}

} // namespace

OperatingLoop::OperatingLoop(Receiver& rx, KeyBuffer& keys, FrequencyEntry& entry,
                             OperatingScreen& screen, Console& console, Records* records,
                             CommandExecutor* commands, const ViewSources* views, int64_t step_hz,
                             const Troubles* troubles, Terminal* terminal)
    : rx_(rx), keys_(keys), entry_(entry), screen_(screen), console_(console),
      hot_keys_(keys, rx, entry, screen), step_(console, step_hz), records_(records),
      commands_(commands), troubles_(troubles), terminal_(terminal) {
    if (views != nullptr) {
        memory_ = &views->memory;
        views_.emplace(console, rx, views->history, views->memory);
    }
}

CommandResult OperatingLoop::start_sequence() {
    ReceiverPicture& picture = rx_.picture;
    picture.dtmf_line.last_addition = rx_.link.clock().tick_count();
    picture.dtmf_line.empty();
    clear_working_areas(console_);
    const CommandResult read = read_frequency(rx_);
    if (lost(read) || lost(read_mode(rx_))) return CommandResult::link_failed;
    const int32_t tuned = static_cast<int32_t>(picture.frequency_hz);
    if (lost(check_cellular(rx_))) return CommandResult::link_failed;
    // Only a frequency this read brought is sent back: what an earlier loop or a refused read
    // left in the picture is nothing the receiver said now, and would retune it for good.
    if (read == CommandResult::valid && lost(write_frequency(rx_, tuned)))
        return CommandResult::link_failed;
    if (lost(read_status(rx_))) return CommandResult::link_failed;
    const CommandResult memory = read_memory(rx_, 0);
    if (lost(memory)) return memory;
    picture.memory_zero_empty = picture.frequency_hz == 0;
    return memory;
}

void OperatingLoop::add_dtmf_digit() {
    DtmfLine& line = rx_.picture.dtmf_line;
    const int32_t now = rx_.link.clock().tick_count();
    const double pause = static_cast<double>(int64_t{now} - line.last_addition) / TICKS_PER_SECOND;
    if (pause > DTMF_PAUSE_SECONDS) line.add(' ', now);
    line.add(rx_.picture.dtmf_digit, now);
    dtmf_heard_ += rx_.picture.dtmf_digit;
}

CommandResult OperatingLoop::poll_cycle() {
    const ReceiverPicture& picture = rx_.picture;
    dtmf_heard_.clear();
    CommandResult result = CommandResult::valid;
    // Sends one query and tells whether the cycle may go on.
    const auto query = [this, &result](CommandResult (*command)(Receiver&)) {
        result = command(rx_);
        return !lost(result);
    };
    if (!query(read_status) || !query(read_frequency) || !query(read_volume_setting) ||
        !query(read_squelch_setting))
        return result;
    // While the receiver scans, its modulation can change.
    if (picture.scan_mode && !query(read_mode)) return result;
    if (!picture.squelch_status) return result;

    if (!query(read_signal_strength)) return result;
    if (picture.ctcss_active && !query(read_ctcss)) return result;
    const bool data = picture.nrz_active;
    if (data && picture.decoder == DataDecoder::dcs && !query(read_dcs)) return result;
    if (data && picture.decoder == DataDecoder::ltr && !query(read_ltr_data)) return result;
    if (!picture.dtmf_pending) return result;

    // A local line reads one digit a cycle. Across a network a cycle takes several times as
    // long, and digits queued in the receiver would overrun it: the next is read at once, while
    // digits keep coming.
    const int reads = rx_.link.port().line().is_network() ? NETWORK_DTMF_READS : 1;
    for (int i = 0; i < reads; ++i) {
        result = read_dtmf_digit(rx_);
        if (result != CommandResult::valid) break;
        add_dtmf_digit();
    }
    return result;
}

// What the transmission in progress shows and asks for: its label, the bell and the tape relay
// of a watched one.
CommandResult OperatingLoop::follow_transmission() {
    if (records_ == nullptr) return CommandResult::valid;
    const Transmission* heard = records_->in_progress();
    // A view open over the operating screen keeps its rows; the label comes back with the screen.
    if (records_->labelled() && !(views_ && views_->is_open()))
        screen_.show_heard(heard != nullptr ? heard->label : "", heard != nullptr && heard->watch);
    TransmissionActions* actions = records_->actions();
    if (actions == nullptr) return CommandResult::valid;
    if (actions->take_bell() && terminal_ != nullptr) terminal_->ring_bell();
    if (const std::optional<bool> relay = actions->take_tape_relay()) {
        if (hot_keys_.set_tape_relay(*relay) == KeyOutcome::link_failed)
            return CommandResult::link_failed;
        // The relay's value is drawn on the operating screen's cells: a view over them again.
        if (views_ && views_->is_open()) views_->draw_again();
    }
    return CommandResult::valid;
}

CommandResult OperatingLoop::read_memory_in_background() {
    if (memory_ == nullptr) return CommandResult::valid;
    const int channel = memory_->next_pending();
    if (channel < 0) return CommandResult::valid;
    MemoryContents contents;
    const CommandResult result =
        read_memory_channel(rx_, static_cast<int16_t>(channel), contents);
    memory_->record(channel, result, contents);
    return result;
}

KeyOutcome OperatingLoop::link_failed() {
    if (views_) views_->close_for_search();
    if (memory_ != nullptr) memory_->forget_pending();
    return KeyOutcome::link_failed;
}

KeyOutcome OperatingLoop::take_keys() {
    if (views_ && views_->is_open()) {
        bool closed = false;
        const KeyOutcome outcome = views_->take_key(keys_, closed);
        if (outcome != KeyOutcome::handled) return outcome;
        if (closed) {
            screen_.build(rx_.picture);
            screen_.update(rx_.picture, entry_.is_open());
        } else {
            views_->refresh(local_clock_.now());
        }
        return outcome;
    }
    screen_.update(rx_.picture, entry_.is_open());
    if (troubles_ != nullptr) screen_.show_trouble(troubles_->newest());
    KeyOutcome outcome = entry_.take_key(keys_, rx_);
    if (outcome != KeyOutcome::handled) return outcome;
    // With the entry line closed, the view keys and the step keys come before the hot keys.
    if (!entry_.is_open()) {
        if (views_) {
            bool closed = false;
            views_->take_key(keys_, closed);
            if (views_->is_open()) {
                views_->refresh(local_clock_.now());
                return KeyOutcome::handled;
            }
        }
        outcome = step_.take_key(keys_, rx_);
        if (outcome != KeyOutcome::handled) return outcome;
    }
    return hot_keys_.take_key();
}

KeyOutcome OperatingLoop::run() {
    if (lost(start_sequence())) return link_failed();
    screen_.build(rx_.picture);
    for (;;) {
        if (lost(poll_cycle()) || lost(read_memory_in_background())) return link_failed();
        if (records_ != nullptr) records_->after_poll_cycle(rx_.picture, dtmf_heard_);
        if (lost(follow_transmission())) return link_failed();
        const KeyOutcome outcome = take_keys();
        if (outcome == KeyOutcome::link_failed) return link_failed();
        if (outcome != KeyOutcome::handled) return outcome;
        if (commands_ != nullptr) {
            const bool waiting = commands_->has_waiting();
            if (commands_->carry_out() == KeyOutcome::link_failed) return link_failed();
            // A command shows what it did on the operating screen's cells: a view open over
            // them is drawn again.
            if (waiting && views_ && views_->is_open()) views_->draw_again();
        }
    }
}

} // namespace telvyra
