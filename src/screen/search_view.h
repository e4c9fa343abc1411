// The search screen: the message that the receiver does not answer, with the way out.
#pragma once

namespace telvyra {

// Blanks the working areas and shows the message and "CTRL-X To Exit" below it.
void draw_search_screen();
// The receiver has answered: the message goes.
void blank_search_message();

} // namespace telvyra
