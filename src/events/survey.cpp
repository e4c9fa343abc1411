// The survey's grouping of transmissions into rows.
#include "events/survey.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "events/iso_time.h"

namespace telvyra {

namespace {

// Groups the history's transmissions by frequency, kind of tone and tone, and sums each group into
// a row. survey_rows walks from the oldest to the newest, files each transmission under what
// tones_of returns, and lets add_hours spread its time over the hours. Maps under the same key
// hold the times that decide the first, last and label fields; the last-heard entry also orders
// the finished rows. A transmission with several tones counts in full in each of their rows, so
// the rows' totals may add up to more than the real time on the air.
constexpr int64_t HOUR = 3600;

using RowKey = std::tuple<uint32_t, ToneKind, std::string>;
// When a row was last heard: the start, then the place in the history, which orders starts
// within the same second.
using Heard = std::pair<int64_t, std::size_t>;

// What a transmission was heard with: every tone, code and ID decoded, or nothing.
std::vector<std::pair<ToneKind, std::string>> tones_of(const Transmission& t) {
    std::vector<std::pair<ToneKind, std::string>> tones;
    if (!t.ctcss.empty()) tones.emplace_back(ToneKind::ctcss, t.ctcss);
    if (!t.dcs.empty()) tones.emplace_back(ToneKind::dcs, t.dcs);
    if (!t.ltr.id.empty()) tones.emplace_back(ToneKind::ltr, t.ltr.id);
    // Without this entry the loop over the tones would not run, and a transmission without a tone
    // would be in no row.
    if (tones.empty()) tones.emplace_back(ToneKind::none, std::string());
    return tones;
}

// Spreads [start, end) over the hours that end with the hour now running.
void add_hours(SurveyRow& row, int64_t start, int64_t end, int64_t first_hour_start) {
    for (int i = 0; i < SURVEY_HOURS; ++i) {
        const int64_t hour_start = first_hour_start + i * HOUR;
        // The overlap of the transmission with this hour: 13:50 to 14:10 adds 600 seconds to each
        // of two hours. Where they don't meet, until is not past from.
        const int64_t from = std::max(start, hour_start);
        const int64_t until = std::min(end, hour_start + HOUR);
        if (until > from)
            row.hours[static_cast<std::size_t>(i)] += static_cast<double>(until - from);
    }
}

} // namespace

std::vector<SurveyRow> survey_rows(const TransmissionHistory& history, const LocalTime& now,
                                   SurveyOrder order) {
    const int64_t now_seconds = epoch_seconds(now);
    // Hours as the local clock counts them.
    const int64_t local_now = now_seconds + now.utc_offset_seconds;
    // Goes back to the full local hour, which is not the UTC one at an offset such as +05:30. At
    // 14:20:00 local time 1200 seconds come off. Adding HOUR before the second remainder keeps it
    // from being negative.
    const int64_t hour_now_start = now_seconds - ((local_now % HOUR) + HOUR) % HOUR;
    const int64_t first_hour_start = hour_now_start - (SURVEY_HOURS - 1) * HOUR;

    std::map<RowKey, SurveyRow> rows;
    std::map<RowKey, int64_t> first, labelled;
    std::map<RowKey, Heard> last;
    // The index is unsigned, so i runs down to 1 and i - 1 is used.
    for (std::size_t i = history.size(); i > 0; --i) {
        const HeardTransmission& heard = history.newest(i - 1);
        const std::size_t place = history.size() - i; // 0: the oldest
        const Transmission& t = heard.transmission;
        const int64_t start = epoch_seconds(t.start.local);
        // One still on the air has lasted until now; a start later than now counts as 0 seconds.
        const double duration = heard.on_air
                                    ? static_cast<double>(std::max<int64_t>(0, now_seconds - start))
                                    : t.duration_seconds;
        // Rounded to whole seconds for the hours, so 2.5 becomes 3; seconds_on_air keeps the
        // fraction.
        const int64_t end = start + static_cast<int64_t>(duration + 0.5);
        for (const auto& [kind, tone] : tones_of(t)) {
            const RowKey key{t.frequency_hz, kind, tone};
            auto [found, fresh] = rows.try_emplace(key);
            SurveyRow& row = found->second;
            if (fresh) {
                row.frequency_hz = t.frequency_hz;
                row.kind = kind;
                row.tone = tone;
                first[key] = start;
                last[key] = {start, place};
                row.first_heard = row.last_heard = t.start.local;
            }
            if (start < first[key]) {
                first[key] = start;
                row.first_heard = t.start.local;
            }
            // Among equal starts the later place in the history wins.
            if (start >= last[key].first) {
                last[key] = {start, place};
                row.last_heard = t.start.local;
            }
            ++row.hits;
            row.seconds_on_air += duration;
            // Without a sample the peak is not used, and the row's strongest signal may stay
            // empty.
            if (t.signal_samples > 0)
                row.strongest_dbm =
                    row.strongest_dbm ? std::max(*row.strongest_dbm, t.peak_dbm) : t.peak_dbm;
            // The label of the latest transmission that had one.
            if (!t.label.empty() && (row.label.empty() || start >= labelled[key])) {
                row.label = t.label;
                labelled[key] = start;
            }
            add_hours(row, start, end, first_hour_start);
        }
    }

    std::vector<std::pair<Heard, SurveyRow>> sorted;
    for (auto& [key, row] : rows)
        sorted.emplace_back(last[key], std::move(row));
    // Two rows last heard in the same transmission compare equal here; the stable sort leaves them
    // in the order of their keys.
    std::stable_sort(sorted.begin(), sorted.end(), [order](const auto& a, const auto& b) {
        if (order == SurveyOrder::hits && a.second.hits != b.second.hits)
            return a.second.hits > b.second.hits;
        return a.first > b.first;
    });
    std::vector<SurveyRow> out;
    out.reserve(sorted.size());
    for (auto& [when, row] : sorted)
        out.push_back(std::move(row));
    return out;
}

} // namespace telvyra
