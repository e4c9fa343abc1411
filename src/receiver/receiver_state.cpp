/*
 * Defines the program-wide variables for the receiver's state with their starting values: flags
 * and counts zero, texts empty, narrow FM, the DCS decoder and volume as the selected level. Code
 * that includes the header shares this one copy.
 */
#include "receiver/receiver_state.h"

namespace telvyra {

int16_t volume_squelch_control_status = 0;
int16_t dtmf_pending = 0;
int16_t squelch_status = 0;
int16_t ctcss_active = 0;
int16_t nrz_active = 0;
int16_t tape_control = 0;
int16_t speaker_control = 0;
int16_t audio_status = 0;
int16_t scan_mode = 0;

int16_t nrz_mode = NRZ_DCS;

uint32_t n_frequency = 0;
char frequency[20] = "";
int16_t mode = MODE_NARROW_FM;

char volume_setting[4] = "";
char squelch_setting[5] = "";
int16_t volume_squelch_control_indicator = INDICATOR_VOLUME;
char signal[4] = "";

char ctcss[6] = "";
char dcs[4] = "";
char ltr_area[2] = "";
char ltr_goto[3] = "";
char ltr_home[3] = "";
char ltr_id[4] = "";
char ltr_free[3] = "";
char dtmf_digit = 0;
// One byte longer than DTMF_LINE_MAX, which leaves room for the terminating zero.
char dtmf_buffer[DTMF_LINE_SIZE] = "";
int16_t dtmf_buffer_pointer = 0;

int32_t last_dtmf_call = 0;
int16_t MemoryZeroEmpty = 0;

} // namespace telvyra
