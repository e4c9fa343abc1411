// The scrambling of the receiver's picture before a test.
#include "receiver_fixture.h"

#include <cstring>

#include "receiver/receiver_picture.h"

namespace telvyra::test {

namespace {
// Overwrites the picture with marker values: tildes in the texts, mostly -1 in the numbers. fill()
// takes the array by reference so that N is its real size: a char[4] becomes three tildes and the
// terminator.
template <std::size_t N> void fill(char (&text)[N]) {
    std::memset(text, '~', N - 1);
    text[N - 1] = '\0';
}
} // namespace

// A flag has no third value to mark it: pass false to see a reply set it, true to see one clear
// it.
void scramble_receiver_state(ReceiverPicture& p, bool flags) {
    p.remote_control = p.dtmf_pending = p.squelch_status = p.ctcss_active = p.nrz_active = flags;
    p.tape_control = p.speaker_control = p.audio_status = p.scan_mode = flags;
    p.decoder = static_cast<DataDecoder>(-1);
    p.frequency_hz = 12345u;
    fill(p.frequency_text);
    p.modulation = static_cast<Modulation>(-1);
    fill(p.volume_setting);
    p.volume = -1;
    p.volume_read = flags;
    fill(p.squelch_setting);
    p.squelch = -1;
    p.squelch_read = flags;
    fill(p.signal_strength);
    p.signal_dbm = -1;
    fill(p.ctcss);
    p.ctcss_tenths = -1;
    fill(p.dcs);
    fill(p.ltr_area);
    fill(p.ltr_goto);
    fill(p.ltr_home);
    fill(p.ltr_id);
    fill(p.ltr_free);
    p.ltr = LtrValues{-1, -1, -1, -1, -1};
    p.dtmf_digit = '~';
}

} // namespace telvyra::test
