#pragma once
#include <cstdint>

namespace telvyra {

// One search step: one identity query, and the CTRL-X test when it got no reply.
// RESULT_VALID (the message on row 12 blanked), RESULT_EXIT or RESULT_TIMEOUT.
int16_t search_for_product();

} // namespace telvyra
