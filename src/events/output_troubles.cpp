// The trouble lines of the record files, each under the prefix of its source.
#include "events/output_troubles.h"

namespace telvyra {

namespace {

// Builds one-line texts about an output, each made of a source prefix, the output's name and a
// count of lost lines taken from its health. The texts for a lasting trouble and for the losses at
// the end are empty when there is nothing to tell. The recovered text has no such test, so its
// caller must know that a trouble has ended.
constexpr struct {
    TroubleSource source;
    const char* prefix;
} PREFIXES[] = {
    {TroubleSource::log, "Log"},
    {TroubleSource::trace, "Trace"},
    {TroubleSource::announce, "Announce"},
    {TroubleSource::events, "Events"},
};

// A source without an entry in the table gets the output's name alone.
std::string head(TroubleSource source, const LineOutput& output) {
    for (const auto& entry : PREFIXES)
        if (entry.source == source) return std::string(entry.prefix) + ": " + output.name();
    return output.name();
}

std::string lines(unsigned long long count) {
    return std::to_string(count) + (count == 1 ? " line lost" : " lines lost");
}

} // namespace

std::string output_trouble_text(TroubleSource source, const LineOutput& output) {
    const OutputHealth health = output.health();
    if (health.reason.empty()) return {};
    return head(source, output) + ": " + health.reason + ", " + lines(health.lines_lost);
}

std::string output_recovered_text(TroubleSource source, const LineOutput& output) {
    return head(source, output) + ": written again, " + lines(output.health().lines_lost);
}

std::string output_losses_text(TroubleSource source, const LineOutput& output) {
    const OutputHealth health = output.health();
    // Goes by the total of the run, where the two texts above give lines_lost.
    if (health.lost_in_all == 0) return {};
    return head(source, output) + ": " + lines(health.lost_in_all);
}

} // namespace telvyra
