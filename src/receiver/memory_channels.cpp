// Memory channels: the background read of one channel and the table of what was read.
#include "receiver/memory_channels.h"

#include "receiver/command_codes.h"
#include "receiver/command_rules.h"
#include "receiver/frequency_text.h"

namespace telvyra {

namespace {

// Channels move from unread to pending to read: ask_for_unread marks them, next_pending picks the
// lowest one waiting, read_memory_channel fetches it and record files the outcome. Reading and
// filing are separate steps, so the caller has to pass each result on to record or the channel
// stays pending. The count pending_ must match the pending entries in states_.
constexpr int MEMORY_REPLY = 13;
constexpr int FREQUENCY_AT = 4; // E0, address, 7F, 19, then the frequency's five bytes
constexpr int DATA_AT = FREQUENCY_AT + FREQUENCY_BYTES;

uint32_t frequency_of(const uint8_t* bcd) {
    uint32_t hertz = 0;
    // The last byte holds the highest digits, so the sum starts there: 00 00 52 46 01 gives
    // 146,520,000.
    for (int i = FREQUENCY_BYTES - 1; i >= 0; --i)
        hertz = hertz * 100 + static_cast<uint32_t>((bcd[i] >> 4) * 10 + (bcd[i] & 0x0F));
    return hertz;
}

} // namespace

CommandResult read_memory_channel(Receiver& rx, int16_t channel, MemoryContents& contents) {
    if (channel < 0 || channel >= MEMORY_CHANNEL_COUNT) return CommandResult::invalid;
    const uint8_t bcd_channel = static_cast<uint8_t>((channel / 10) << 4 | channel % 10);
    const uint8_t body[] = {command_code::VENDOR, sub_command::MEMORY, bcd_channel};
    // Refusals and damaged digits fall through to the same counter, while a failed link returns at
    // once. contents is written only after the digit check, so a failed read leaves it as it was.
    for (int failed = 0;;) {
        const CommandResult exchange = query_exchange(rx, body, sizeof body, MEMORY_REPLY);
        if (exchange == CommandResult::link_failed) return exchange;
        if (exchange == CommandResult::valid) {
            const uint8_t* reply = rx.link.reply();
            if (bcd_digits_valid(&reply[FREQUENCY_AT], FREQUENCY_BYTES)) {
                contents.frequency_hz = frequency_of(&reply[FREQUENCY_AT]);
                for (int i = 0; i < MEMORY_DATA_BYTES; ++i)
                    contents.data[i] = reply[DATA_AT + i];
                return CommandResult::valid;
            }
        }
        if (++failed >= MAX_ATTEMPTS) return CommandResult::refused;
    }
}

void MemoryChannels::ask_for_unread() {
    // Channels already pending are skipped, so a repeated call does not count them twice.
    for (ChannelState& state : states_)
        if (state == ChannelState::unread) {
            state = ChannelState::pending;
            ++pending_;
        }
}

// Asked after every poll cycle: mostly nothing waits.
int MemoryChannels::next_pending() const {
    if (pending_ == 0) return -1;
    for (int channel = 0; channel < MEMORY_CHANNEL_COUNT; ++channel)
        if (states_[channel] == ChannelState::pending) return channel;
    return -1;
}

void MemoryChannels::record(int channel, CommandResult result, const MemoryContents& contents) {
    if (channel < 0 || channel >= MEMORY_CHANNEL_COUNT) return;
    // Only a channel that was waiting lowers the count; otherwise next_pending could reach zero
    // early and report -1 while others still wait.
    if (states_[channel] == ChannelState::pending) --pending_;
    if (result == CommandResult::valid) {
        states_[channel] = ChannelState::read;
        contents_[channel] = contents;
    } else {
        // A failed read also turns an already read channel back to unread, though its old contents
        // stay stored.
        states_[channel] = ChannelState::unread;
    }
}

void MemoryChannels::forget_pending() {
    for (ChannelState& state : states_)
        if (state == ChannelState::pending) state = ChannelState::unread;
    pending_ = 0;
}

int MemoryChannels::read_count() const {
    int count = 0;
    for (const ChannelState state : states_)
        if (state == ChannelState::read) ++count;
    return count;
}

} // namespace telvyra
