// Text from outside (a label file's UTF-8) as the screen's character set can show it.
#pragma once
#include <string>
#include <string_view>

namespace telvyra {

// Each character as its code page 437 code; one the screen cannot show becomes '?'.
std::string cp437_text(std::string_view utf8);

} // namespace telvyra
