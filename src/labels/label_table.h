// The labels of a label file, indexed for matching: each row names what it fills (frequency,
// CTCSS tone, DCS code, LTR area and ID), a label and whether it is watched. A transmission takes
// the row that matches it with the most columns filled, the first in the file among equals.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace telvyra {

struct LabelRow {
    std::optional<uint32_t> frequency_hz;
    std::optional<int> ctcss_tenths, dcs_code, ltr_area, ltr_id;
    std::string label;
    bool watch = false;
    int line = 0; // in its file, for what is told about it

    int filled() const;
};

// What a transmission offers to match: the values decoded, none where nothing was.
struct HeardKeys {
    uint32_t frequency_hz = 0;
    std::optional<int> ctcss_tenths, dcs_code, ltr_area, ltr_id;
};

struct LabelMatch {
    std::string label; // empty: no row matched (or the row names no label)
    bool watch = false;
    bool operator==(const LabelMatch&) const = default;
};

class LabelTable {
  public:
    // A frequency in a row matches within this much either way.
    static constexpr uint32_t FREQUENCY_TOLERANCE_HZ = 2500;

    LabelTable() = default;
    explicit LabelTable(std::vector<LabelRow> rows);

    LabelMatch match(const HeardKeys& heard) const;
    std::size_t size() const { return rows_.size(); }

  private:
    bool matches(const LabelRow& row, const HeardKeys& heard) const;
    void consider(int index, const HeardKeys& heard, int& best) const;

    std::vector<LabelRow> rows_; // in the file's order
    // Each row is found through one index, its most telling value: the frequency, else the LTR
    // ID, else the DCS code, else the tone; rows with none of them are tried for every match.
    std::vector<std::pair<uint32_t, int>> by_frequency_; // sorted by frequency
    std::unordered_map<int, std::vector<int>> by_ltr_id_, by_dcs_, by_ctcss_;
    std::vector<int> others_;
};

} // namespace telvyra
