// Blocking wait for the keyboard, used by the console's blocking key read.
#pragma once

namespace telvyra {

// Returns once a key may be waiting (or a signal or resize needs handling); may return early.
void wait_for_key();

} // namespace telvyra
