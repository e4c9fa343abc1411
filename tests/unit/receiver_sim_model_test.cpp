// Every receiver command against the simulated receiver's model, in-process: both sides speak
// the same frames.
#include <gtest/gtest.h>

#include <string>

#include "link/result_codes.h"
#include "model/receiver_model.h"
#include "platform_doubles.h"
#include "receiver/audio.h"
#include "receiver/common.h"
#include "receiver/identity.h"
#include "receiver/modes.h"
#include "receiver/receiver_state.h"
#include "receiver/tape.h"
#include "receiver/tones.h"
#include "receiver_fixture.h"
#include "scripted_peer.h"

using namespace telvyra;
using namespace telvyra::test;

namespace {

int16_t flag(uint8_t byte, uint8_t bit) {
    return static_cast<int16_t>(byte & bit);
}

TEST(SimulatedReceiver, AnswersEveryCommand) {
    reset_link();
    scramble_receiver_state();
    sim::ModelOptions options;
    options.frequency_hz = 146'520'000;
    options.mode = sim::MODE_NFM;
    sim::ReceiverModel model(options);
    ScriptedPeer peer;
    peer.otherwise([&model](const Bytes& frame) {
        return model.handle_frame(frame.data(), frame.size(), manual_clock_ms() / 1000.0);
    });
    const auto frames_of = [&peer](auto operation) {
        peer.clear_frames();
        operation();
        return peer.frames().size();
    };

    ASSERT_EQ(get_id(), RESULT_VALID);
    ASSERT_EQ(device, DEVICE_NATIVE);

    // Frequency, memory, mode
    EXPECT_EQ(Read_frequency(), RESULT_VALID);
    EXPECT_EQ(n_frequency, 146'520'000u);
    EXPECT_STREQ(frequency, " 146.5200 MHz");
    EXPECT_EQ(Write_frequency(1'296'012'500), RESULT_OK);
    EXPECT_EQ(model.frequency_hz(), 1'296'012'500u);
    EXPECT_EQ(Read_frequency(), RESULT_VALID);
    EXPECT_EQ(n_frequency, 1'296'012'500u);
    EXPECT_STREQ(frequency, "1296.0125 MHz");
    EXPECT_EQ(frames_of(Check_cellular), 0u);
    EXPECT_EQ(Read_memory(0), RESULT_VALID);
    EXPECT_EQ(n_frequency, 0u);
    EXPECT_EQ(Read_memory(1), RESULT_VALID);
    EXPECT_EQ(n_frequency, model.memory(1).frequency_hz);
    EXPECT_NE(n_frequency, 0u);
    EXPECT_EQ(Read_mode(), RESULT_VALID);
    EXPECT_EQ(mode, MODE_NARROW_FM);
    EXPECT_EQ(Enable_AM_mode(), RESULT_OK);
    EXPECT_EQ(model.mode(), sim::MODE_AM);
    EXPECT_EQ(Read_mode(), RESULT_VALID);
    EXPECT_EQ(mode, MODE_AM);
    EXPECT_EQ(Enable_WFM_mode(), RESULT_OK);
    EXPECT_EQ(model.mode(), sim::MODE_WFM);
    EXPECT_EQ(Enable_NFM_mode(), RESULT_OK);
    EXPECT_EQ(model.mode(), sim::MODE_NFM);

    // Audio and relay
    EXPECT_EQ(Disable_speaker_audio(), RESULT_OK);
    EXPECT_FALSE(model.speaker());
    EXPECT_EQ(Enable_speaker_audio(), RESULT_OK);
    EXPECT_TRUE(model.speaker());
    EXPECT_EQ(Enable_remote_volume_squelch(), RESULT_OK);
    EXPECT_TRUE(model.remote());
    EXPECT_EQ(Write_volume(57), RESULT_OK);
    EXPECT_EQ(Write_squelch(8), RESULT_OK);
    EXPECT_EQ(Read_volume_setting(), RESULT_VALID);
    EXPECT_STREQ(volume_setting, "57");
    EXPECT_EQ(Read_squelch_setting(), RESULT_VALID);
    EXPECT_STREQ(squelch_setting, "08");
    EXPECT_EQ(Enable_local_volume_squelch(), RESULT_OK);
    EXPECT_FALSE(model.remote());
    EXPECT_EQ(Read_volume_setting(), RESULT_VALID);
    EXPECT_EQ(std::stoi(volume_setting), model.knob_volume());
    EXPECT_EQ(Enable_tape_recorder(), RESULT_OK);
    EXPECT_TRUE(model.tape_relay());
    EXPECT_EQ(Disable_tape_recorder(), RESULT_OK);
    EXPECT_FALSE(model.tape_relay());

    // Decoder selection, scan, store, and the status that reports them
    EXPECT_EQ(Enable_LTR_mode(), RESULT_OK);
    EXPECT_EQ(Read_status(), 0);
    EXPECT_EQ(nrz_mode, NRZ_LTR);
    EXPECT_EQ(Enable_DCS_mode(), RESULT_OK);
    EXPECT_EQ(Enable_scan_mode(), RESULT_OK);
    EXPECT_TRUE(model.scanning());
    EXPECT_EQ(Read_status(), 0);
    EXPECT_EQ(nrz_mode, NRZ_DCS);
    EXPECT_EQ(scan_mode, 64);
    EXPECT_EQ(Disable_scan_mode(), RESULT_OK);
    EXPECT_FALSE(model.scanning());
    EXPECT_EQ(Store_operating_parameters(), RESULT_OK);
    EXPECT_EQ(model.store_count(), 1);

    // Signal and decoders, with what the receiver hears forced
    model.force_squelch(sim::Force::On);
    model.force_signal(117);
    model.force_ctcss(sim::Force::On, 670);
    model.queue_dtmf(13); // D
    EXPECT_EQ(Read_status(), 0);
    const auto status = model.status_bytes();
    EXPECT_EQ(squelch_status, flag(status[0], 0x10));
    EXPECT_EQ(squelch_status, 16);
    EXPECT_EQ(ctcss_active, 32);
    EXPECT_EQ(dtmf_pending, 2);
    EXPECT_EQ(speaker_control, flag(status[1], 0x02));
    EXPECT_EQ(Read_signal_strength(), RESULT_VALID);
    EXPECT_STREQ(telvyra::signal, "117");
    EXPECT_EQ(Read_CTCSS(), RESULT_VALID);
    EXPECT_STREQ(ctcss, "67.0");
    EXPECT_EQ(Read_DTMF_digit(), RESULT_VALID);
    EXPECT_EQ(dtmf_digit, 'D');
    EXPECT_EQ(Read_DTMF_digit(), RESULT_NO_DIGIT);
    model.force_dcs(sim::Force::On, 23);
    EXPECT_EQ(Read_DCS(), RESULT_VALID);
    EXPECT_STREQ(dcs, "023");
    EXPECT_EQ(Enable_LTR_mode(), RESULT_OK);
    model.force_ltr(sim::Force::On, sim::LtrData{1, 5, 5, 123, 12});
    EXPECT_EQ(Read_LTR_data(), RESULT_VALID);
    EXPECT_STREQ(ltr_area, "1");
    EXPECT_STREQ(ltr_goto, "05");
    EXPECT_STREQ(ltr_home, "05");
    EXPECT_STREQ(ltr_id, "123");
    EXPECT_STREQ(ltr_free, "12");
    EXPECT_EQ(Enable_DCS_mode(), RESULT_OK);

    // The switch to emulation and back, with the status length of each mode
    EXPECT_EQ(Switch_Telvyra_mode(), RESULT_VALID);
    EXPECT_TRUE(model.emulation());
    EXPECT_EQ(device, DEVICE_EMULATION);
    EXPECT_EQ(Read_status(), 0);
    EXPECT_EQ(squelch_status, 16);
    EXPECT_EQ(Switch_Telvyra_mode(), RESULT_VALID);
    EXPECT_FALSE(model.emulation());
    EXPECT_EQ(device, DEVICE_NATIVE);
    EXPECT_EQ(Read_status(), 0);
}

} // namespace
