// AUDIO: speaker, remote or local control, volume and squelch.
#pragma once
#include <cstdint>

#include "receiver/receiver.h"
#include "receiver/results.h"

namespace telvyra {

CommandResult enable_speaker_audio(Receiver& rx);
CommandResult disable_speaker_audio(Receiver& rx);
CommandResult enable_remote_volume_squelch(Receiver& rx);
CommandResult enable_local_volume_squelch(Receiver& rx);
// Takes 0 to 99; other values return invalid with nothing sent. The level travels as BCD, so 37
// goes out as 0x37.
CommandResult write_volume(Receiver& rx, int16_t value);
CommandResult write_squelch(Receiver& rx, int16_t value);
// A reply with a non-decimal digit still changes the stored text and level.
CommandResult read_volume_setting(Receiver& rx);
CommandResult read_squelch_setting(Receiver& rx);

} // namespace telvyra
