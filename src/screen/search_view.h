// The search screen: the message that the receiver does not answer, with the way out.
#pragma once

namespace telvyra {

class Console;

// Blanks the working areas and shows the message and "CTRL-X To Exit" below it.
void draw_search_screen(Console& console);
// The receiver has answered: the message goes.
void blank_search_message(Console& console);

} // namespace telvyra
