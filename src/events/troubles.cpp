// The troubles that last, and which is the newest.
#include "events/troubles.h"

namespace telvyra {

namespace {
// Keeps a text for each source, with a rising number from its last change, by which newest picks
// the trouble set latest. Clearing sets an empty text and the number 0. NONE outlives the calls
// because newest returns a reference.
const std::string NONE;
std::size_t index_of(TroubleSource source) { return static_cast<std::size_t>(source); }
} // namespace

void Troubles::set(TroubleSource source, std::string text) {
    const std::size_t i = index_of(source);
    // The same text again keeps its place in the order and does not raise generation_.
    if (texts_[i] == text) return;
    texts_[i] = std::move(text);
    set_at_[i] = texts_[i].empty() ? 0 : ++sequence_;
    ++generation_;
}

void Troubles::clear(TroubleSource source) { set(source, std::string()); }

const std::string& Troubles::newest() const {
    // One past the last index stands for none found.
    std::size_t best = TROUBLE_SOURCES;
    for (std::size_t i = 0; i < TROUBLE_SOURCES; ++i)
        if (set_at_[i] != 0 && (best == TROUBLE_SOURCES || set_at_[i] > set_at_[best])) best = i;
    return best == TROUBLE_SOURCES ? NONE : texts_[best];
}

const std::string& Troubles::of(TroubleSource source) const { return texts_[index_of(source)]; }

} // namespace telvyra
