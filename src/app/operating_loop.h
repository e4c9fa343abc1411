// The operating loop: the start sequence, the operating screen, then poll, refresh, frequency
// entry and hot keys, cycle after cycle, until the link fails or the operator leaves.
#pragma once
#include <cstdint>

namespace telvyra {

extern int32_t now;          // tick count taken after a DTMF digit was read
extern char temp_dtmf_digit; // the digit just read, kept while a separating space goes in

// RESULT_TIMEOUT when the link failed, RESULT_EXIT when the operator pressed CTRL-X.
int16_t Telvyra_direct_frequency_entry();

// One poll cycle: RESULT_TIMEOUT when a read timed out, otherwise the result of the last
// command it sent.
int16_t reads();

} // namespace telvyra
