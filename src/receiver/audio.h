// AUDIO: speaker, remote or local control, volume and squelch.
#pragma once
#include <cstdint>

#include "receiver/receiver.h"
#include "receiver/results.h"

namespace telvyra {

// Declares the operations that switch the speaker, hand volume and squelch to remote or local
// control, and write or read those two levels, each on the receiver passed in and answered by a
// CommandResult.
CommandResult Enable_speaker_audio(Receiver& rx);
CommandResult Disable_speaker_audio(Receiver& rx);
CommandResult Enable_remote_volume_squelch(Receiver& rx);
CommandResult Enable_local_volume_squelch(Receiver& rx);
CommandResult Write_volume(Receiver& rx, int16_t value);
CommandResult Write_squelch(Receiver& rx, int16_t value);
CommandResult Read_volume_setting(Receiver& rx);
CommandResult Read_squelch_setting(Receiver& rx);

} // namespace telvyra
