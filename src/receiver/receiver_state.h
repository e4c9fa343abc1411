// The program's one picture of the receiver. Texts are zero-terminated, of fixed size.
#pragma once
#include <cstdint>

namespace telvyra {

constexpr int16_t MODE_NARROW_FM = 39;
constexpr int16_t MODE_WIDE_FM = 40;
constexpr int16_t MODE_AM = 41;
constexpr int16_t NRZ_DCS = 28;
constexpr int16_t NRZ_LTR = 29;
constexpr int16_t INDICATOR_VOLUME = 42; // "*"
constexpr int16_t INDICATOR_SQUELCH = 43; // "+"
constexpr int DTMF_LINE_SIZE = 70;
constexpr int DTMF_LINE_MAX = 69;

// Status flags: 0, or the value of their bit in the status reply.
extern int16_t volume_squelch_control_status; // remote control of volume and squelch
extern int16_t dtmf_pending;
extern int16_t squelch_status;
extern int16_t ctcss_active;
extern int16_t nrz_active;
extern int16_t tape_control;
extern int16_t speaker_control;
extern int16_t audio_status;
extern int16_t scan_mode;

extern int16_t nrz_mode; // NRZ_DCS or NRZ_LTR

extern uint32_t n_frequency; // Hz
extern char frequency[20];   // " 146.5200 MHz"
extern int16_t mode;         // MODE_NARROW_FM, MODE_WIDE_FM or MODE_AM

extern char volume_setting[4];
extern char squelch_setting[5];
extern int16_t volume_squelch_control_indicator;
extern char signal[4]; // dBm without the minus sign

extern char ctcss[6];
extern char dcs[4];
extern char ltr_area[2];
extern char ltr_goto[3];
extern char ltr_home[3];
extern char ltr_id[4];
extern char ltr_free[3];
extern char dtmf_digit;
extern char dtmf_buffer[DTMF_LINE_SIZE];
extern int16_t dtmf_buffer_pointer;

extern int32_t last_dtmf_call; // tick count of the last addition to the DTMF line
extern int16_t MemoryZeroEmpty;

} // namespace telvyra
