// Values as the operator types them on the command line and the control channel.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace telvyra::sim {

// A whole number within [low, high].
bool parse_integer(std::string_view text, long low, long high, long& value);
// A fraction 0..1, as 0.05 or 5%.
bool parse_rate(std::string_view text, double& rate);
// Hertz as digits (146520000) or megahertz with a point (146.52); up to 9,999,999,999 Hz.
bool parse_frequency(std::string_view text, uint64_t& hz);
// Seconds, not negative, with an optional fraction.
bool parse_seconds(std::string_view text, double& seconds);
// A CTCSS tone in hertz with one decimal (67.0, 254.1) -> tenths.
bool parse_ctcss(std::string_view text, int& tenths);
// A DCS code: three octal digits (023).
bool parse_dcs(std::string_view text, int& code);
// am, nfm, wfm -> the mode byte.
bool parse_mode(std::string_view text, uint8_t& mode);
// on/off
bool parse_switch(std::string_view text, bool& on);

const char* mode_name(uint8_t mode);
// 146520000 -> "146.520000 MHz"
std::string frequency_text(uint64_t hz);
// 670 -> "67.0"
std::string ctcss_text(int tenths);
// 23 -> "023"
std::string dcs_text(int code);

} // namespace telvyra::sim
