// The one table of the modulations' written names.
#include "events/modulation_names.h"

namespace telvyra {

namespace {

// Translates between a modulation and its short written name by walking one table, so both
// directions agree.
struct ModulationName {
    Modulation modulation;
    const char* name;
};
constexpr ModulationName MODULATION_NAMES[] = {
    {Modulation::narrow_fm, "NFM"},
    {Modulation::wide_fm, "WFM"},
    {Modulation::am, "AM"},
};

} // namespace

const char* modulation_name(Modulation modulation) {
    for (const ModulationName& entry : MODULATION_NAMES)
        if (entry.modulation == modulation) return entry.name;
    // A value without an entry gives an empty text rather than a null pointer.
    return "";
}

// The match is exact, case included: "nfm" finds nothing.
std::optional<Modulation> modulation_named(std::string_view name) {
    for (const ModulationName& entry : MODULATION_NAMES)
        if (name == entry.name) return entry.modulation;
    return std::nullopt;
}

} // namespace telvyra
