// Fitting a text into a width on the screen by leaving out its middle, so that both its start
// and its end stay readable (a device path keeps its directory and its serial number).
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace telvyra {

// What stands for the part left out. The screen's character set (code page 437) has no
// ellipsis character, so it is three full stops, as every text screen shows it.
constexpr std::string_view LEFT_OUT = "...";

// text itself when it fits in width columns; else its start, LEFT_OUT and its end, width
// columns in all (a width too small for LEFT_OUT gets the start of LEFT_OUT).
std::string shorten_middle(std::string_view text, std::size_t width);

} // namespace telvyra
