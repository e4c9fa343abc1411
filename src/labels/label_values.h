// The values a label row and a transmission are matched on, read from their text as the activity
// log writes them: the frequency in Hz (or in MHz with a point), the CTCSS tone in Hz with its
// tenth, the DCS code's three octal digits, the LTR area and ID.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace telvyra {

// Each gives nothing for a text that is not such a value (empty, stray characters, out of range).
std::optional<uint32_t> read_frequency_hz(std::string_view text); // "146520000", "146.52"
std::optional<int> read_ctcss_tenths(std::string_view text);      // "71.9" -> 719, "100" -> 1000
std::optional<int> read_dcs_code(std::string_view text);          // "023" -> 023 (octal)
std::optional<int> read_ltr_area(std::string_view text);          // "0" to "9"
std::optional<int> read_ltr_id(std::string_view text);            // "0" to "999", "007" as 7

// The bounds a label file's values are held to.
constexpr int CTCSS_LOWEST_TENTHS = 300, CTCSS_HIGHEST_TENTHS = 3000; // 30.0 to 300.0 Hz
constexpr int LTR_ID_HIGHEST = 999;

} // namespace telvyra
