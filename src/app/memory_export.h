// --read-memories: the receiver's memory channels 00 to 99, one read after the other, written
// as CSV (RFC 4180) under the heading channel,frequency_hz,memory_data.
#pragma once
#include <cstdio>
#include <string>

#include "receiver/memory_channels.h"
#include "receiver/receiver.h"
#include "receiver/results.h"

namespace telvyra {

constexpr const char* MEMORY_CSV_HEADING = "channel,frequency_hz,memory_data\r\n";

// One channel's line: frequency 0 for an empty channel, both fields empty for a refused one.
std::string memory_csv_line(int channel, CommandResult result, const MemoryContents& contents);

struct MemoryExport {
    int channels = 0; // written
    bool link_failed = false;
    bool write_failed = false;
};

// Reads and writes the channels in order until all are written or the link fails; with
// show_progress, "memory channels: N of 100" on standard error as it goes.
MemoryExport export_memory_channels(Receiver& rx, std::FILE* out, bool show_progress);

} // namespace telvyra
