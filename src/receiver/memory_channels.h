// The receiver's 100 memory channels as the program has read them, one channel a read, and the
// read of one channel that leaves the receiver's picture as it was.
#pragma once
#include <array>
#include <cstdint>

#include "receiver/receiver.h"
#include "receiver/results.h"

namespace telvyra {

constexpr int MEMORY_CHANNEL_COUNT = 100;
constexpr int MEMORY_DATA_BYTES = 3; // the reply's bytes behind the frequency: the receiver's own

// What one memory reply holds: the frequency (0 for an empty channel) and the further bytes.
struct MemoryContents {
    uint32_t frequency_hz = 0;
    std::array<uint8_t, MEMORY_DATA_BYTES> data = {};
};

// Reads channel 0 to 99 into contents under the data query's rules (four attempts against
// refusals and damaged digits together). The picture is not touched: valid, refused, invalid
// (a channel outside 0 to 99) or link_failed.
CommandResult read_memory_channel(Receiver& rx, int16_t channel, MemoryContents& contents);

enum class ChannelState {
    unread,  // never asked, or refused or cut off the last time
    pending, // to be read in the background
    read,
};

class MemoryChannels {
  public:
    // Every channel that is not read yet is to be read again, from channel 00 on.
    void ask_for_unread();
    // The next channel to read, or -1 when none waits.
    int next_pending() const;
    // The outcome of a read of channel: kept when valid, unread otherwise.
    void record(int channel, CommandResult result, const MemoryContents& contents);
    // The link failed: what waited is unread again, to be asked for at the next opening.
    void forget_pending();

    ChannelState state(int channel) const { return states_[channel]; }
    const MemoryContents& contents(int channel) const { return contents_[channel]; }
    int read_count() const;

  private:
    std::array<ChannelState, MEMORY_CHANNEL_COUNT> states_ = {};
    int pending_ = 0; // of states_
    std::array<MemoryContents, MEMORY_CHANNEL_COUNT> contents_ = {};
};

} // namespace telvyra
