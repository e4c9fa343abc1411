// Every receiver command against the simulated receiver's model, in-process: both sides speak
// the same frames.
#include <gtest/gtest.h>

#include <string>

#include "model/receiver_model.h"
#include "platform_doubles.h"
#include "receiver/audio.h"
#include "receiver/common.h"
#include "receiver/identity.h"
#include "receiver/modes.h"
#include "receiver/tape.h"
#include "receiver/tones.h"
#include "receiver_fixture.h"
#include "rig_test.h"
#include "scripted_peer.h"

using namespace telvyra;
using namespace telvyra::test;

namespace {

// Tests a status bit by mask, so 0x10 asks for bit 4 whatever the other bits hold: 0x13 gives
// true, 0x03 gives false.
bool flag(uint8_t byte, uint8_t bit) {
    return (byte & bit) != 0;
}

using SimulatedReceiver = RigTest;

// Runs as one long session: the model keeps its frequency, mode, levels and decoder between
// commands, so many expectations rest on the commands above them. Moving a block can break a later
// one. Writes are checked in the model itself, then usually read back into the picture, which
// covers both directions of the exchange.
TEST_F(SimulatedReceiver, AnswersEveryCommand) {
    // Scrambled first, so that the values expected below have to come from replies and not from
    // what the picture happened to hold.
    scramble_receiver_state(pic());
    sim::ModelOptions options;
    options.frequency_hz = 146'520'000;
    options.mode = sim::MODE_NFM;
    sim::ReceiverModel model(options);
    ScriptedPeer peer{line()};
    // Each frame the program sends is answered at once by the model, with the fixture's clock
    // turned from milliseconds to seconds (1500 ms becomes 1.5). The handler holds the model by
    // reference, so the model is declared before the peer and outlives it.
    peer.otherwise([this, &model](const Bytes& frame) {
        return model.handle_frame(frame.data(), frame.size(), clock().ms() / 1000.0);
    });
    // Counts the frames one operation sends. It empties the peer's record first and drops the
    // operation's own result, so the result has to be checked separately where it matters.
    const auto frames_of = [&peer](auto operation) {
        peer.clear_frames();
        operation();
        return peer.frames().size();
    };

    // An ASSERT, because the rest depends on it: the identity decides how many status bytes a
    // reply must have, and a wrong one would make the later status reads fail too.
    ASSERT_EQ(query_identity_once(rx()), CommandResult::valid);
    ASSERT_EQ(pic().identity, Identity::native);

    // Frequency, memory, mode
    EXPECT_EQ(read_frequency(rx()), CommandResult::valid);
    EXPECT_EQ(pic().frequency_hz, 146'520'000u);
    // The text is 13 characters wide with four decimals: 146.52 MHz gets a leading space, while
    // 1296.0125 MHz below fills the width without one.
    EXPECT_STREQ(pic().frequency_text, " 146.5200 MHz");
    EXPECT_EQ(write_frequency(rx(), 1'296'012'500), CommandResult::acknowledged);
    EXPECT_EQ(model.frequency_hz(), 1'296'012'500u);
    EXPECT_EQ(read_frequency(rx()), CommandResult::valid);
    EXPECT_EQ(pic().frequency_hz, 1'296'012'500u);
    EXPECT_STREQ(pic().frequency_text, "1296.0125 MHz");
    // With 1296.0125 MHz in the picture this check is settled without asking the receiver, hence
    // no frame at all.
    EXPECT_EQ(frames_of([this] { return check_cellular(rx()); }), 0u);
    // Memory 0 holds no frequency, yet its reply is valid and puts 0 in the picture. That also
    // clears the earlier frequency, so the next read has to bring its own.
    EXPECT_EQ(read_memory(rx(), 0), CommandResult::valid);
    EXPECT_EQ(pic().frequency_hz, 0u);
    EXPECT_EQ(read_memory(rx(), 1), CommandResult::valid);
    EXPECT_EQ(pic().frequency_hz, model.memory(1).frequency_hz);
    // Without this the comparison above would also pass if both sides were 0.
    EXPECT_NE(pic().frequency_hz, 0u);
    EXPECT_EQ(read_mode(rx()), CommandResult::valid);
    EXPECT_EQ(pic().modulation, Modulation::narrow_fm);
    EXPECT_EQ(enable_am_mode(rx()), CommandResult::acknowledged);
    EXPECT_EQ(model.mode(), sim::MODE_AM);
    EXPECT_EQ(read_mode(rx()), CommandResult::valid);
    EXPECT_EQ(pic().modulation, Modulation::am);
    EXPECT_EQ(enable_wfm_mode(rx()), CommandResult::acknowledged);
    EXPECT_EQ(model.mode(), sim::MODE_WFM);
    EXPECT_EQ(enable_nfm_mode(rx()), CommandResult::acknowledged);
    EXPECT_EQ(model.mode(), sim::MODE_NFM);

    // Audio and relay
    EXPECT_EQ(disable_speaker_audio(rx()), CommandResult::acknowledged);
    EXPECT_FALSE(model.speaker());
    EXPECT_EQ(enable_speaker_audio(rx()), CommandResult::acknowledged);
    EXPECT_TRUE(model.speaker());
    EXPECT_EQ(enable_remote_volume_squelch(rx()), CommandResult::acknowledged);
    EXPECT_TRUE(model.remote());
    EXPECT_EQ(write_volume(rx(), 57), CommandResult::acknowledged);
    // A one-digit level on purpose: it comes back as the two-character text "08" and the number 8.
    EXPECT_EQ(write_squelch(rx(), 8), CommandResult::acknowledged);
    EXPECT_EQ(read_volume_setting(rx()), CommandResult::valid);
    EXPECT_STREQ(pic().volume_setting, "57");
    EXPECT_EQ(pic().volume, 57);
    EXPECT_EQ(read_squelch_setting(rx()), CommandResult::valid);
    EXPECT_STREQ(pic().squelch_setting, "08");
    EXPECT_EQ(pic().squelch, 8);
    EXPECT_EQ(enable_local_volume_squelch(rx()), CommandResult::acknowledged);
    EXPECT_FALSE(model.remote());
    EXPECT_EQ(read_volume_setting(rx()), CommandResult::valid);
    // Under local control the receiver reports its knob, not the 57 written under remote control.
    // The text is compared as a number, so a leading zero makes no difference.
    EXPECT_EQ(std::stoi(pic().volume_setting), model.knob_volume());
    EXPECT_EQ(enable_tape_recorder(rx()), CommandResult::acknowledged);
    EXPECT_TRUE(model.tape_relay());
    EXPECT_EQ(disable_tape_recorder(rx()), CommandResult::acknowledged);
    EXPECT_FALSE(model.tape_relay());

    // Decoder selection, scan, store, and the status that reports them
    EXPECT_EQ(enable_ltr_mode(rx()), CommandResult::acknowledged);
    EXPECT_EQ(read_status(rx()), CommandResult::valid);
    EXPECT_EQ(pic().decoder, DataDecoder::ltr);
    // Decoder and scan are both changed before the next status read, so one reply has to report
    // the two together.
    EXPECT_EQ(enable_dcs_mode(rx()), CommandResult::acknowledged);
    EXPECT_EQ(enable_scan_mode(rx()), CommandResult::acknowledged);
    EXPECT_TRUE(model.scanning());
    EXPECT_EQ(read_status(rx()), CommandResult::valid);
    EXPECT_EQ(pic().decoder, DataDecoder::dcs);
    EXPECT_TRUE(pic().scan_mode);
    EXPECT_EQ(disable_scan_mode(rx()), CommandResult::acknowledged);
    EXPECT_FALSE(model.scanning());
    EXPECT_EQ(store_operating_parameters(rx()), CommandResult::acknowledged);
    EXPECT_EQ(model.store_count(), 1);

    // Signal and decoders, with what the receiver hears forced
    model.force_squelch(sim::Force::on);
    model.force_signal(117);
    // The tone is given in tenths of a hertz: 670 is read back as "67.0". The signal level of 117
    // is likewise shown as "117" and kept as -117 dBm.
    model.force_ctcss(sim::Force::on, 670);
    model.queue_dtmf(13); // D
    // The status has to be read while the digit is still queued, since the digit read further down
    // takes it away and the one after that finds none.
    EXPECT_EQ(read_status(rx()), CommandResult::valid);
    const auto status = model.status_bytes();
    EXPECT_EQ(pic().squelch_status, flag(status[0], 0x10));
    // Comparing with the model's bit alone would pass with both clear; this pins it to set, as the
    // squelch was forced on.
    EXPECT_TRUE(pic().squelch_status);
    EXPECT_TRUE(pic().ctcss_active);
    EXPECT_TRUE(pic().dtmf_pending);
    EXPECT_EQ(pic().speaker_control, flag(status[1], 0x02));
    EXPECT_EQ(read_signal_strength(rx()), CommandResult::valid);
    EXPECT_STREQ(pic().signal_strength, "117");
    EXPECT_EQ(pic().signal_dbm, -117);
    EXPECT_EQ(read_ctcss(rx()), CommandResult::valid);
    EXPECT_STREQ(pic().ctcss, "67.0");
    EXPECT_EQ(read_dtmf_digit(rx()), CommandResult::valid);
    EXPECT_EQ(pic().dtmf_digit, 'D');
    EXPECT_EQ(read_dtmf_digit(rx()), CommandResult::no_digit);
    model.force_dcs(sim::Force::on, 23);
    EXPECT_EQ(read_dcs(rx()), CommandResult::valid);
    EXPECT_STREQ(pic().dcs, "023");
    // The decoder is switched before the LTR data is read, since DCS has been selected since the
    // scan step.
    EXPECT_EQ(enable_ltr_mode(rx()), CommandResult::acknowledged);
    model.force_ltr(sim::Force::on, sim::LtrData{1, 5, 5, 123, 12});
    EXPECT_EQ(read_ltr_data(rx()), CommandResult::valid);
    EXPECT_STREQ(pic().ltr_area, "1");
    EXPECT_STREQ(pic().ltr_goto, "05");
    EXPECT_STREQ(pic().ltr_home, "05");
    EXPECT_STREQ(pic().ltr_id, "123");
    EXPECT_STREQ(pic().ltr_free, "12");
    EXPECT_EQ(enable_dcs_mode(rx()), CommandResult::acknowledged);

    // The switch to emulation and back, with the status length of each mode
    EXPECT_EQ(switch_telvyra_mode(rx()), CommandResult::valid);
    // The same command toggles: the first call leads to emulation and the second back to native,
    // so the two calls have to stay paired.
    EXPECT_TRUE(model.emulation());
    EXPECT_EQ(pic().identity, Identity::emulation);
    EXPECT_EQ(read_status(rx()), CommandResult::valid);
    // The squelch is still forced on, so the flag must also come through in the shorter emulation
    // reply.
    EXPECT_TRUE(pic().squelch_status);
    EXPECT_EQ(switch_telvyra_mode(rx()), CommandResult::valid);
    EXPECT_FALSE(model.emulation());
    EXPECT_EQ(pic().identity, Identity::native);
    EXPECT_EQ(read_status(rx()), CommandResult::valid);
}

} // namespace
