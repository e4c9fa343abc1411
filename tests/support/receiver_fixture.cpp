#include "receiver_fixture.h"

#include <cstring>

#include "receiver/receiver_state.h"

namespace telvyra::test {

namespace {
template <std::size_t N> void fill(char (&text)[N]) {
    std::memset(text, '~', N - 1);
    text[N - 1] = '\0';
}
} // namespace

void scramble_receiver_state() {
    volume_squelch_control_status = dtmf_pending = squelch_status = ctcss_active = nrz_active = -1;
    tape_control = speaker_control = audio_status = scan_mode = -1;
    nrz_mode = -1;
    n_frequency = 12345u;
    fill(frequency);
    mode = -1;
    fill(volume_setting);
    fill(squelch_setting);
    fill(telvyra::signal);
    fill(ctcss);
    fill(dcs);
    fill(ltr_area);
    fill(ltr_goto);
    fill(ltr_home);
    fill(ltr_id);
    fill(ltr_free);
    dtmf_digit = '~';
}

} // namespace telvyra::test
