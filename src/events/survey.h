// The survey of what the history holds: one row for each frequency and each tone, DCS code or
// LTR ID heard on it (a frequency heard without any is a row of its own), with its hits, its time
// on the air, when it was first and last heard, its strongest signal, its label and its time on
// the air in each of the last 24 hours.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "events/transmission_history.h"

namespace telvyra {

enum class SurveyOrder { last_heard, hits };

enum class ToneKind { none, ctcss, dcs, ltr };

constexpr int SURVEY_HOURS = 24;

struct SurveyRow {
    uint32_t frequency_hz = 0;
    ToneKind kind = ToneKind::none;
    std::string tone; // as shown: "71.9", "023", the LTR ID; empty for none
    int hits = 0;
    double seconds_on_air = 0.0;
    LocalTime first_heard, last_heard; // the starts of the first and the last transmission
    std::optional<int> strongest_dbm;
    std::string label; // the latest transmission's; empty: unlabelled
    // Seconds on the air in each hour, the oldest first; the last is the hour now running.
    std::array<double, SURVEY_HOURS> hours = {};
};

// now: the moment the hours count back from, and how long transmissions still on the air have
// lasted. Sorted newest last heard first, or most hits first (then newest).
std::vector<SurveyRow> survey_rows(const TransmissionHistory& history, const LocalTime& now,
                                   SurveyOrder order);

} // namespace telvyra
