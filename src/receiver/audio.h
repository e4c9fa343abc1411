// AUDIO: speaker, remote or local control, volume and squelch.
#pragma once
#include <cstdint>

namespace telvyra {

int16_t Enable_speaker_audio();
int16_t Disable_speaker_audio();
int16_t Enable_remote_volume_squelch();
int16_t Enable_local_volume_squelch();
int16_t Write_volume(int16_t value);
int16_t Write_squelch(int16_t value);
int16_t Read_volume_setting();
int16_t Read_squelch_setting();

} // namespace telvyra
