// Matching a transmission against the rows of a label file through their indexes.
#include "labels/label_table.h"

#include <algorithm>

namespace telvyra {

// Files each row under one index by one of its filled values, then tries a transmission against
// just the rows those indexes turn up and the rows that have no indexed value. The constructor
// picks the index, match() walks the candidates, and consider() checks each one in full and keeps
// the better in a shared best position. The indexes hold positions in rows_, so rows_ must not be
// reordered once they are built.
int LabelRow::filled() const {
    return frequency_hz.has_value() + ctcss_tenths.has_value() + dcs_code.has_value() +
           ltr_area.has_value() + ltr_id.has_value();
}

LabelTable::LabelTable(std::vector<LabelRow> rows) : rows_(std::move(rows)) {
    // The first filled value in this chain decides, so a row with both a frequency and a tone goes
    // into by_frequency_ alone and is considered at most once per match.
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
        const LabelRow& row = rows_[i];
        if (row.frequency_hz)
            by_frequency_.emplace_back(*row.frequency_hz, i);
        else if (row.ltr_id)
            by_ltr_id_[*row.ltr_id].push_back(i);
        else if (row.dcs_code)
            by_dcs_[*row.dcs_code].push_back(i);
        else if (row.ctcss_tenths)
            by_ctcss_[*row.ctcss_tenths].push_back(i);
        else
            others_.push_back(i);
    }
    // match() searches this list by halves and stops at the first frequency too high, so it must
    // be in order.
    std::sort(by_frequency_.begin(), by_frequency_.end());
}

namespace {

// A column the row fills matches only the same value heard; an empty one matches anything.
bool same(const std::optional<int>& wanted, const std::optional<int>& heard) {
    // A filled column fails when nothing was heard for it: 719 wanted against an empty value is
    // false.
    return !wanted || wanted == heard;
}

} // namespace

bool LabelTable::matches(const LabelRow& row, const HeardKeys& heard) const {
    if (row.frequency_hz) {
        const uint32_t f = *row.frequency_hz;
        // The smaller is taken from the larger because an unsigned difference below zero would
        // wrap to a huge number.
        const uint32_t apart = f > heard.frequency_hz ? f - heard.frequency_hz : heard.frequency_hz - f;
        if (apart > FREQUENCY_TOLERANCE_HZ) return false;
    }
    return same(row.ctcss_tenths, heard.ctcss_tenths) && same(row.dcs_code, heard.dcs_code) &&
           same(row.ltr_area, heard.ltr_area) && same(row.ltr_id, heard.ltr_id);
}

// best: the index of the winner so far, -1 for none.
void LabelTable::consider(int index, const HeardKeys& heard, int& best) const {
    const LabelRow& row = rows_[index];
    if (!matches(row, heard)) return;
    if (best >= 0) {
        const int filled = row.filled(), best_filled = rows_[best].filled();
        // Candidates come index by index, not in file order, so a tie compares positions: row 2
        // found by its tone replaces an equally filled row 5 found by its frequency.
        if (filled < best_filled || (filled == best_filled && index > best)) return;
    }
    best = index;
}

LabelMatch LabelTable::match(const HeardKeys& heard) const {
    int best = -1;
    // Stops at 0 so that a low frequency does not wrap.
    const uint32_t low =
        heard.frequency_hz > FREQUENCY_TOLERANCE_HZ ? heard.frequency_hz - FREQUENCY_TOLERANCE_HZ : 0;
    // Heard 146520000 gives a window from 146517500 to 146522500. The -1 sorts before each row
    // position, so a row exactly at low is included. With low held at 0 the window reaches too
    // far, and matches() drops the excess.
    for (auto it = std::lower_bound(by_frequency_.begin(), by_frequency_.end(),
                                    std::pair<uint32_t, int>(low, -1));
         it != by_frequency_.end() && it->first - low <= 2 * FREQUENCY_TOLERANCE_HZ; ++it)
        consider(it->second, heard, best);
    const auto look_in = [&](const std::unordered_map<int, std::vector<int>>& index,
                             const std::optional<int>& key) {
        if (!key) return;
        const auto found = index.find(*key);
        if (found == index.end()) return;
        for (const int i : found->second) consider(i, heard, best);
    };
    look_in(by_ltr_id_, heard.ltr_id);
    look_in(by_dcs_, heard.dcs_code);
    look_in(by_ctcss_, heard.ctcss_tenths);
    for (const int i : others_) consider(i, heard, best);
    if (best < 0) return {};
    return {rows_[best].label, rows_[best].watch};
}

} // namespace telvyra
