// The drawing of the frequency entry, where the frequency field stands: the typed text with its
// mark, the cursor, and the messages below it.
#pragma once

namespace telvyra {

class Console;

constexpr int ENTRY_COLUMN = 8;
constexpr int ENTRY_ROW = 13;

// The mark "_" at the cursor, in white.
void show_entry_cursor(Console& console, int position);
// The typed text, the mark behind it and blanks up to column 28.
void draw_entry_line(Console& console, const char* typed);
// Blanks the typed text and its mark (13 columns), as the frequency key does when it opens the
// line and as a refused frequency does.
void blank_typed_text(Console& console);
// Blanks the whole entry line once its frequency has been sent (20 columns).
void blank_sent_line(Console& console);
// A message in red on row 14, then white selected again.
void show_entry_message(Console& console, const char* text);
void clear_entry_message(Console& console);

} // namespace telvyra
