// Reading the memory channels into a CSV file.
#include "app/memory_export.h"

namespace telvyra {

// Writes one CSV row per memory channel as soon as it is read, so a link failure keeps the rows
// before it, and a write error is noted while reading goes on.
std::string memory_csv_line(int channel, CommandResult result, const MemoryContents& contents) {
    char line[64];
    // Channel 7 refused gives "07,,"; holding 145500000 Hz and data bytes 1, 2, 255 it gives
    // "07,145500000,0102FF".
    if (result != CommandResult::valid)
        std::snprintf(line, sizeof line, "%02d,,\r\n", channel);
    else
        std::snprintf(line, sizeof line, "%02d,%u,%02X%02X%02X\r\n", channel,
                      static_cast<unsigned>(contents.frequency_hz), contents.data[0],
                      contents.data[1], contents.data[2]);
    return line;
}

MemoryExport export_memory_channels(Receiver& rx, std::FILE* out, bool show_progress) {
    MemoryExport done;
    const auto write = [&](const std::string& text) {
        if (std::fwrite(text.data(), 1, text.size(), out) != text.size()) done.write_failed = true;
    };
    write(MEMORY_CSV_HEADING);
    for (int channel = 0; channel < MEMORY_CHANNEL_COUNT; ++channel) {
        MemoryContents contents;
        const CommandResult result =
            read_memory_channel(rx, static_cast<int16_t>(channel), contents);
        // A failed link stops before the row and the count, so channels counts only rows handed to
        // write; a refused channel still gets its row.
        if (result == CommandResult::link_failed) {
            done.link_failed = true;
            break;
        }
        write(memory_csv_line(channel, result, contents));
        ++done.channels;
        // The carriage return makes each count overwrite the last.
        if (show_progress)
            std::fprintf(stderr, "\rmemory channels: %d of %d", done.channels,
                         MEMORY_CHANNEL_COUNT);
    }
    if (show_progress) std::fputs("\n", stderr);
    return done;
}

} // namespace telvyra
