// Code page 437, the PC's character set, and its Unicode equivalents.
#pragma once
#include <cstdint>

namespace telvyra {

// The Unicode character a PC screen shows for a code page 437 code (0 shows as a blank).
char32_t cp437_to_unicode(uint8_t code);
// The code page 437 code of a typed non-ASCII character (128 to 254), or 0 when it has none.
uint8_t cp437_for_typed(char32_t character);

} // namespace telvyra
