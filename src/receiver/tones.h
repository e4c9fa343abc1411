// TONES: the CTCSS, DCS, DTMF and LTR decoders, and the DTMF line.
#pragma once
#include <cstdint>

namespace telvyra {

int16_t Read_CTCSS();
int16_t Read_DCS();
int16_t Read_DTMF_digit();
int16_t Read_LTR_data();
void dtmf();            // appends dtmf_digit to the DTMF line
void empty_dtmf_line(); // all of it zero, nothing in it

} // namespace telvyra
